// The later layer's procedures.
int high();
