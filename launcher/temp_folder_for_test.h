// A fresh folder for a test, with helpers to lay out files in it; removed
// with everything in it when the test ends.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/strings.h"

namespace launcher {

class TempFolderForTest {
 public:
  TempFolderForTest() {
    static std::atomic<int> counter{0};
    root_ = std::filesystem::temp_directory_path() /
            ("launcher-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  ~TempFolderForTest() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TempFolderForTest(const TempFolderForTest&) = delete;
  TempFolderForTest& operator=(const TempFolderForTest&) = delete;

  // The folder's path, or that of `relative` in it.
  std::wstring path(std::string_view relative = {}) const {
    return platform::toWide((relative.empty() ? root_ : root_ / relative).string());
  }

  // Creates the file `relative` (and its folders) holding `content`.
  std::wstring file(std::string_view relative, std::string_view content = "x") const {
    const std::filesystem::path p = root_ / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
    return platform::toWide(p.string());
  }

  // Creates the folder `relative`.
  std::wstring folder(std::string_view relative) const {
    std::filesystem::create_directories(root_ / relative);
    return path(relative);
  }

 private:
  std::filesystem::path root_;
};

}  // namespace launcher
