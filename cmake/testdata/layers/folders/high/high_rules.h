// The upper folder's own header.
inline int highRule() {
    return 1;
}
