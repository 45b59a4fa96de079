// The ways into the block codes that only tests, fuzz targets and benchmarks take: apart from
// blocks.cpp, so that the programs link none of them.
#include "block_codes.h"

#include "kernels.h"

namespace habakazu {
namespace {

const block_implementation& implementation_of(block_code code) {
  for (const block_implementation& listed : kBlockCodes) {
    if (listed.code == code) return listed;
  }
  return kBlockCodes.back();
}

}  // namespace

std::vector<block_code> available_block_codes() {
  std::vector<block_code> codes;
  for (const block_implementation& listed : kBlockCodes) {
    if (listed.runs_here()) codes.push_back(listed.code);
  }
  return codes;
}

block_code fastest_block_code() { return fastest_block_implementation().code; }

void use_block_code(block_code code) {
  const block_implementation& listed = implementation_of(code);
  chosen_kernels = listed.runs_here() ? listed.table : kBlockCodes.back().table;
}

const char* name_of(block_code code) { return implementation_of(code).name; }

std::size_t block_width(block_code code) { return implementation_of(code).width; }

}  // namespace habakazu
