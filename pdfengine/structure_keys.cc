#include "pdfengine/structure_keys.h"

#include <algorithm>

namespace pdfengine {

long long firstFreeKey(const std::vector<long long>& keysInUse, long long declaredNext) {
  long long next = std::max(0LL, declaredNext);
  for (const long long key : keysInUse) next = std::max(next, key + 1);
  return next;
}

std::map<std::string, std::string> renamedIds(const std::set<std::string>& taken,
                                              const std::vector<std::string>& incoming) {
  std::set<std::string> held(taken);
  held.insert(incoming.begin(), incoming.end());
  std::map<std::string, std::string> renamed;
  for (const std::string& id : incoming) {
    if (taken.count(id) == 0 || renamed.count(id) != 0) continue;
    for (int n = 2;; ++n) {
      std::string name = id + "-" + std::to_string(n);
      if (held.insert(name).second) {
        renamed.emplace(id, std::move(name));
        break;
      }
    }
  }
  return renamed;
}

}  // namespace pdfengine
