#include "pdfengine/structure_keys.h"

#include <gtest/gtest.h>

namespace pdfengine {
namespace {

TEST(StructureKeysTest, FirstFreeKeyLiesPastEveryKeyInUse) {
  struct Case {
    std::vector<long long> keys;
    long long declared, expected;
  };
  const Case cases[] = {
      {{}, -1, 0},
      {{0, 1, 2}, -1, 3},
      {{0, 1, 2}, 3, 3},
      {{0, 7, 2}, 4, 8},   // a key past the declared next one is still in use
      {{0, 1}, 10, 10},    // keys up to the declared one may be held outside the tree
  };
  for (const Case& c : cases) EXPECT_EQ(firstFreeKey(c.keys, c.declared), c.expected);
}

TEST(StructureKeysTest, RenamesOnlyIdsTheOtherDocumentHolds) {
  const std::set<std::string> taken = {"node1", "node2", "node2-2"};
  const auto renamed = renamedIds(taken, {"node1", "node2", "node3", "node1-2"});
  const std::map<std::string, std::string> expected = {
      {"node1", "node1-3"},  // "node1-2" is the incoming document's own
      {"node2", "node2-3"},
  };
  EXPECT_EQ(renamed, expected);
  EXPECT_TRUE(renamedIds(taken, {"other"}).empty());
}

}  // namespace
}  // namespace pdfengine
