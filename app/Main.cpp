#include <exception>
#include <iostream>

int main() {
    try {
        std::cerr << "tavren: the editor window is not built yet\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
}
