#include "pdfengine/message_framing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pdfengine {
namespace {

std::vector<std::string> drain(MessageSplitter& splitter) {
  std::vector<std::string> out;
  while (auto m = splitter.next()) out.push_back(*m);
  return out;
}

TEST(MessageFramingTest, FrameEndsWithOneNul) {
  EXPECT_EQ(frameMessage("{\"id\":1}"), std::string("{\"id\":1}\0", 9));
}

TEST(MessageFramingTest, SplitsMessagesWhateverThePieces) {
  const std::string stream = std::string("{\"id\":1}\0{\"id\":2}\0\0{\"a\":\"b\"}\0", 29);
  const std::vector<std::string> expected = {"{\"id\":1}", "{\"id\":2}", "", "{\"a\":\"b\"}"};
  // Every way of cutting the stream in two, and byte by byte.
  for (size_t cut = 0; cut <= stream.size(); ++cut) {
    MessageSplitter splitter;
    splitter.append(std::string_view(stream).substr(0, cut));
    std::vector<std::string> got = drain(splitter);
    splitter.append(std::string_view(stream).substr(cut));
    for (std::string& m : drain(splitter)) got.push_back(m);
    EXPECT_EQ(got, expected) << "cut at " << cut;
    EXPECT_EQ(splitter.pendingBytes(), 0u);
  }
  MessageSplitter bytewise;
  std::vector<std::string> got;
  for (char c : stream) {
    bytewise.append(std::string_view(&c, 1));
    for (std::string& m : drain(bytewise)) got.push_back(m);
  }
  EXPECT_EQ(got, expected);
}

TEST(MessageFramingTest, KeepsAnUnfinishedMessage) {
  MessageSplitter splitter;
  splitter.append(std::string("{\"id\":1}\0{\"id\"", 14));
  EXPECT_EQ(splitter.next(), "{\"id\":1}");
  EXPECT_EQ(splitter.next(), std::nullopt);
  EXPECT_EQ(splitter.pendingBytes(), 5u);
  splitter.append(std::string(":2}\0", 4));
  EXPECT_EQ(splitter.next(), "{\"id\":2}");
}

}  // namespace
}  // namespace pdfengine
