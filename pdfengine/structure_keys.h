// How the keys of two structure trees are made to share one document: the
// pure part of joining them (structure_merge.h), kept apart so that it is
// tested with plain values.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace pdfengine {

// The first parent tree key a second document's keys may be moved to: past
// every key in use and past the key the tree declares next
// (/ParentTreeNextKey, negative when absent).
long long firstFreeKey(const std::vector<long long>& keysInUse, long long declaredNext);

// New names for the element ids of a document joining another whose ids are
// `taken`: an id nobody holds keeps its name, any other gets the first of
// "<id>-2", "<id>-3", ... that neither document holds. Only renamed ids are
// in the result.
std::map<std::string, std::string> renamedIds(const std::set<std::string>& taken,
                                              const std::vector<std::string>& incoming);

}  // namespace pdfengine
