// Program entry: start-up in its fixed order, then the main loop.
#include <cstdio>

int main(int, char**) {
    std::printf("Warboard\n");
    return 0;
}
