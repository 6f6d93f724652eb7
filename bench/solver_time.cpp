// One timed computation through the solver library's public interface, for the side-by-side
// runs of solver_bench: built against this tree's library and, by bench/side-by-side,
// against an earlier build's, so that both are timed the same way. Prints the seconds and
// the results, as solver_bench --computation does.
//   solver_time INPUT
#include <chrono>
#include <cstdio>

#include "solver/resist_model.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: solver_time INPUT\n");
        return 2;
    }
    int count = 0;
    char* names = nullptr;
    double* values = nullptr;
    const auto start = std::chrono::steady_clock::now();
    const int status = resist_model::computeResistModel(argv[1], &count, &names, &values);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status != 0) {
        std::fprintf(stderr, "computation failed with status %d\n", status);
        return 1;
    }
    std::printf("%.17g", seconds);
    for (int n = 0; n < count; ++n) std::printf(" %.17g", values[n]);
    std::printf("\n");
    resist_model::freeResults(&names, &values);
    return 0;
}
