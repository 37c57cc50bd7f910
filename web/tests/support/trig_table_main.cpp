// Prints the trigonometry table's hash (tests/engine/math/TrigTable.h): built natively and
// for WebAssembly by same_arithmetic_test.mjs, which compares the two.
#include <cstdio>

#include "engine/math/TrigTable.h"

int main() {
    const trig_table::RESULT r = trig_table::Hash();
    std::printf("trig table %d results %016llx\n", r.count, static_cast<unsigned long long>(r.hash));
    return 0;
}
