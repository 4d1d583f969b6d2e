// A lower folder that calls the library's top: the check must name it.
#include <fixture/top.h>

int lowCallsTop() {
    return top();
}
