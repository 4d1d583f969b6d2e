// The lower folder's own header.
inline int lowRule() {
    return 0;
}
