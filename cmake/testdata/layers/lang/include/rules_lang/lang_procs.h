// A language's procedures.
int lang();
