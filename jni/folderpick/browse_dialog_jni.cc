// The native method of com.quillforge.windows.dialogs.BrowseDialog. It works as
// a static or an instance method: the second JNI parameter is not used.
#include <jni.h>

#include <string>

#include "jni/common/module_path.h"
#include "jni/common/utf_chars.h"
#include "jni/folderpick/dialog_runner.h"
#include "jni/folderpick/modified_utf8.h"

namespace {

// The dialog's helper program lies beside this library.
std::string helperPath() {
  const std::string library = jnihelpers::modulePathOf(reinterpret_cast<const void*>(&helperPath));
  const size_t slash = library.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : library.substr(0, slash);
  return folder + "/folderpick64-dialog";
}

}  // namespace

// Only the third string, the dialog's title, is used; a null title shows an
// untitled dialog. The result is the chosen folder's path, or null when the
// user cancelled, chose a place without a file-system path, or there is no
// display.
extern "C" JNIEXPORT jstring JNICALL Java_com_quillforge_windows_dialogs_BrowseDialog_BrowseForFolder(
    JNIEnv* env, jobject, jstring, jstring, jstring title, jstring) {
  const jnihelpers::UtfChars titleText(env, title);
  if (titleText.failed()) return nullptr;  // the VM's OutOfMemoryError is pending
  const std::optional<std::string> folder =
      folderpick::runFolderDialog(helperPath(), titleText.view());
  if (!folder) return nullptr;
  return env->NewStringUTF(folderpick::toModifiedUtf8(*folder).c_str());
}
