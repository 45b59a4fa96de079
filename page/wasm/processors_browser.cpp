// The page's worker runs WebAssembly without threads: one processor is all it has.
#include "processors.h"

namespace habakazu {

unsigned usable_processors() { return 1; }

}  // namespace habakazu
