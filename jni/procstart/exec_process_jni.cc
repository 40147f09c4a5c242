// The native methods of com.quillforge.ant.windowsdll.ExecProcess. They work as
// static or instance methods: the second JNI parameter is not used.
#include <jni.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

#include "jni/common/module_path.h"
#include "jni/common/utf_chars.h"
#include "jni/procstart/exec_command.h"
#include "jni/procstart/exec_runner.h"

namespace {

// How long a start call waits for its program. Set when building
// (PROCSTART_WAIT_LIMIT_MS); the library as shipped waits 100 s.
constexpr std::chrono::milliseconds kWaitLimit(PROCSTART_WAIT_LIMIT_MS);

// Like the system's last error, per thread: the exit code of the last program
// that this thread started (0 when it still ran at the wait limit), 0 before
// any. A failed start leaves it as it was; the start call's result tells.
thread_local jint lastExitCode = 0;

jint startAndWait(JNIEnv* env, jstring program, jstring folder, jstring arguments) {
  const std::string lines =
      procstart::diagnosticLines(jnihelpers::modulePathOf(reinterpret_cast<const void*>(&startAndWait)));
  std::fputs(lines.c_str(), stdout);
  // Flushed now: the program started next writes to the same standard output.
  std::fflush(stdout);

  // A failed copy leaves the VM's OutOfMemoryError pending: no further JNI
  // call may be made but to release what was copied before.
  const jnihelpers::UtfChars programText(env, program);
  if (programText.failed()) return ENOMEM;
  const jnihelpers::UtfChars folderText(env, folder);
  if (folderText.failed()) return ENOMEM;
  const jnihelpers::UtfChars argumentsText(env, arguments);
  if (argumentsText.failed()) return ENOMEM;
  if (programText.isNull() || folderText.isNull() || argumentsText.isNull()) return EINVAL;

  const procstart::ExecResult result = procstart::execAndWait(
      procstart::composeExecCommand(programText.view(), folderText.view(), argumentsText.view()),
      kWaitLimit);
  if (result.error == 0) lastExitCode = result.exitCode;
  return result.error;
}

}  // namespace

// This host has no window to hide or show: both start methods behave alike.
// The boolean parameter is accepted and not used.
extern "C" JNIEXPORT jint JNICALL Java_com_quillforge_ant_windowsdll_ExecProcess_ExecHiddenProcess(
    JNIEnv* env, jobject, jstring program, jstring folder, jstring arguments, jboolean) {
  return startAndWait(env, program, folder, arguments);
}

extern "C" JNIEXPORT jint JNICALL Java_com_quillforge_ant_windowsdll_ExecProcess_ExecMinimizedProcess(
    JNIEnv* env, jobject, jstring program, jstring folder, jstring arguments, jboolean) {
  return startAndWait(env, program, folder, arguments);
}

extern "C" JNIEXPORT jint JNICALL Java_com_quillforge_ant_windowsdll_ExecProcess_GetLastExitCode(JNIEnv*, jobject) {
  return lastExitCode;
}
