/* A program outside the tree, built against an installed libulx. */
#include <stdio.h>

#include <ulx.h>

int main(void) {
    char version[32] = {0};
    ulxVersion(version);
    printf("%s\n%d\n", version, ulxProgStatus(NULL_ULX_HAND));
    return 0;
}
