// The modified UTF-8 bytes of a Java string, held for the length of a native
// call (GetStringUTFChars / ReleaseStringUTFChars).
#pragma once

#include <jni.h>

#include <string_view>

namespace jnihelpers {

class UtfChars {
 public:
  // A null string gives isNull(); a failed copy (out of memory) gives failed()
  // and leaves the VM's exception pending for the caller to return to.
  UtfChars(JNIEnv* env, jstring string)
      : env_(env), string_(string), chars_(string ? env->GetStringUTFChars(string, nullptr) : nullptr) {}
  ~UtfChars() {
    if (chars_) env_->ReleaseStringUTFChars(string_, chars_);
  }
  UtfChars(const UtfChars&) = delete;
  UtfChars& operator=(const UtfChars&) = delete;

  bool isNull() const { return string_ == nullptr; }
  bool failed() const { return string_ != nullptr && chars_ == nullptr; }
  std::string_view view() const { return chars_ ? std::string_view(chars_) : std::string_view(); }

 private:
  JNIEnv* env_;
  jstring string_;
  const char* chars_;
};

}  // namespace jnihelpers
