// The controller is one per process, so each case runs in a child process of
// its own (a death test that is expected to exit with 0, or with the code of a
// failed registration). The manager is a FakeManager in the same process.
#include <gtest/gtest.h>

#include <DataManager.hh>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ksv/ksv.h"
#include "service/logger.h"
#include "service/main_thread_deleter.h"
#include "service/testing/fake_manager.h"
#include "service/testing/stringified_ior.h"

namespace VarnoServer {
namespace {
namespace svc = com::varno::service;
using ksvtest::FakeManager;

// Ends the child with 99, a code that no case here expects, so a failed check fails the death test
// in the parent. It works from helper threads too, as _Exit stops the whole process without
// unwinding or running static destructors.
#define REQUIRE(cond)                                                                       \
  do {                                                                                      \
    if (!(cond)) {                                                                          \
      std::fprintf(stderr, "REQUIRE failed at %s:%d: %s\n", __FILE__, __LINE__, #cond);     \
      std::_Exit(99);                                                                       \
    }                                                                                       \
  } while (0)

// Runs body in a child process that must end with exit code 0.
void inOwnProcess(const std::function<void()>& body) {
  // The flush comes first because _Exit need not write out stdio buffers. _Exit also leaves
  // without waiting for detached threads such as the input watcher. The empty pattern accepts
  // whatever the child printed.
  EXPECT_EXIT(
      {
        body();
        std::fflush(nullptr);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// Replaces standard input with a pipe; closing the returned end is end of file.
int pipeOnStdin() {
  int fds[2];
  REQUIRE(pipe(fds) == 0);
  // The input watcher reads descriptor 0 directly, so the pipe has to sit there and not behind the
  // stdin stream. While the write end stays open the watcher's read blocks. Dropping the returned
  // descriptor without closing it therefore keeps the service alive.
  REQUIRE(dup2(fds[0], 0) == 0);
  close(fds[0]);
  return fds[1];
}

// A process with argv[0], then the given arguments.
struct Args {
  // The pointers are taken only after the program name is inserted, because the insertion moves
  // the strings. Changing strings later would leave them dangling. {"-IOR", x} gives an argc of 3
  // and four pointers, the last one null as in main's argv.
  explicit Args(std::vector<std::string> list) : strings(std::move(list)) {
    strings.insert(strings.begin(), "ksv_test");
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(strings.size()); }
  char** argv() { return pointers.data(); }
  std::vector<std::string> strings;
  std::vector<char*> pointers;
};

// The String_var frees the text that object_to_string allocated, after the return value has copied
// it.
std::string iorOf(CORBA::Object_ptr object) {
  CORBA::String_var text = ksvtest::testOrb()->object_to_string(object);
  return text.in();
}

// The argument strings live only until initController returns.
void initWith(const std::vector<std::string>& list) {
  Args args(list);
  initController(const_cast<wchar_t*>(L"Test"), args.argc(), args.argv());
}

// Connects a controller to the manager, with standard input on a pipe.
int connectTo(FakeManager& manager) {
  // The pipe is in place before the controller starts, so an input watcher cannot meet the end of
  // the test runner's own standard input and shut the ORB down in mid-test.
  const int stdinWriter = pipeOnStdin();
  svc::Manager_var ref = manager.reference();
  initWith({"-IOR", iorOf(ref)});
  return stdinWriter;
}

// Lets the manager call in from a thread of its own while this (main) thread
// serves the upcalls.
template <class Calls>
void serveWhile(Calls&& calls) {
  // The loop polls instead of blocking, so that it notices finished even when no further upcall
  // arrives. Calls made directly on the main thread would wait for upcalls that only this loop
  // serves. An exception that escapes calls() terminates the process, since it would leave the
  // thread's function.
  std::atomic<bool> finished{false};
  std::thread caller([&] {
    calls();
    finished = true;
  });
  while (!finished) {
    if (workPendingController())
      performWorkController();
    else
      std::this_thread::yield();
  }
  // The thread may still be returning after it has set the flag; the join keeps the captured
  // references valid until it is gone.
  caller.join();
}

// The servant a request cycle hands out. Its prepare answers true whatever the handler's answer
// is, which lets a test tell a call on the servant from one on the agent.
class Greeter : public virtual POA_com::varno::service::ControlAgentClientMethods, public TransientServantMixin {
 public:
  explicit Greeter(std::atomic<int>* deletedOnMain) : deletedOnMain_(deletedOnMain) {}
  // A deletion on another thread is not counted, so a test that waits for the count does not get
  // past it.
  ~Greeter() override {
    if (onMainThread()) ++*deletedOnMain_;
  }
  CORBA::Object_ptr newRequestHandler() override { return CORBA::Object::_nil(); }
  CORBA::Boolean prepare() override { return true; }
  void done(CORBA::Boolean) override {}

 private:
  std::atomic<int>* deletedOnMain_;
};

// Records what reaches the host's side of a cycle. The service keeps only a pointer to it, so it
// must stay alive while calls can still come in.
class Handler : public IResource {
 public:
  PortableServer::Servant newRequestHandler() override {
    // This getPOA call creates the cycle's request POA if there is none yet. The delegate's later
    // getPOA then returns the same one, so the recorded name is that of the POA the servant is
    // published in.
    CORBA::String_var name = getPOA()->the_name();
    poaNames.push_back(name.in());
    return new Greeter(&deletedOnMain);
  }
  void done(bool commit) override { doneCalls.push_back(commit); }
  int prepare() override { return prepareAnswer; }

  // Only 1 counts as success: with 2 here the agent's prepare answers false.
  int prepareAnswer = 1;
  std::vector<std::string> poaNames;
  std::vector<bool> doneCalls;
  std::atomic<int> deletedOnMain{0};
};

class ControllerTest : public ::testing::Test {
 protected:
  // In this style the child starts the test program anew and runs the test from its beginning up
  // to the chosen death statement, instead of continuing from a fork of a process that may have
  // threads. Code ahead of an EXPECT_EXIT therefore runs in the parent and again in the child.
  void SetUp() override { ::testing::FLAGS_gtest_death_test_style = "threadsafe"; }
};

TEST_F(ControllerTest, RegistersWithTheManagerInOrder) {
  inOwnProcess([] {
    FakeManager manager;
    connectTo(manager);
    // The whole list is compared, so an extra or misplaced signal fails too. The process id is the
    // child's, since this code runs there.
    const std::vector<std::string> expected = {"CTRL_CAPABILITY=CAP_LOG_OPT", "registerController",
                                               "PID=" + std::to_string(getpid())};
    REQUIRE(manager.signals() == expected);
    svc::ControlAgent_var agent = manager.controller();
    REQUIRE(!CORBA::is_nil(agent));

    Handler handler;
    registerResourceHandler(&handler);
    // READY is sent only once a handler is registered; the full comparison above shows that
    // connecting alone does not send it.
    REQUIRE(manager.signals().back() == "READY");

    // Log records reach the manager in batches and not at the moment of logging, so the test has
    // to wait before it reads them.
    manager.waitForBatches(1);
    const auto record = manager.allRecords().front();
    REQUIRE(record.level == 7);
    REQUIRE(record.message == L"Controller is signalling SIG_PID");
  });
}

TEST_F(ControllerTest, RequestCyclesUseFreshRequestPoas) {
  inOwnProcess([] {
    FakeManager manager;
    connectTo(manager);
    svc::ControlAgent_var agent = manager.controller();

    // Without a handler a cycle does nothing.
    serveWhile([&] {
      // The delegate returns nil before it asks for a request POA, so this cycle uses up no POA
      // number.
      CORBA::Object_var servant = agent->newRequestHandler();
      REQUIRE(CORBA::is_nil(servant));
      REQUIRE(!agent->prepare());
      agent->done(false);
    });

    Handler handler;
    registerResourceHandler(&handler);
    // The second round changes only the handler's answer: 1 must give true and 2 false, while the
    // servant's own prepare stays true in both.
    for (int prepareAnswer : {1, 2}) {
      handler.prepareAnswer = prepareAnswer;
      serveWhile([&] {
        CORBA::Object_var servant = agent->newRequestHandler();
        REQUIRE(!CORBA::is_nil(servant));
        // The narrowing and the prepare call go through the reference, which shows that the
        // servant is really reachable in its request POA.
        svc::ControlAgentClientMethods_var greeter = svc::ControlAgentClientMethods::_narrow(servant);
        REQUIRE(greeter->prepare());
        REQUIRE(agent->prepare() == (prepareAnswer == 1));
        agent->done(true);
      });
    }
    // Numbering starts at 1 although a cycle without a handler came first, and the second cycle
    // gets a new POA because the first one's was retired. A reused POA would give req-1 twice.
    REQUIRE((handler.poaNames == std::vector<std::string>{"req-1", "req-2"}));
    // Two entries, not three: the done(false) of the first cycle found no handler to pass it to.
    REQUIRE((handler.doneCalls == std::vector<bool>{true, true}));
    // The servants' POAs are destroyed on other threads; they are deleted here.
    while (handler.deletedOnMain < 2) performWorkController();
    destroyController();
  });
}

// The host ends the service while a manager call waits for the main thread,
// which the host no longer lends to the ORB: destroyController must return.
TEST_F(ControllerTest, DestroyReturnsWhileACallWaitsForTheMainThread) {
  inOwnProcess([] {
    alarm(30);  // a hang ends the child with SIGALRM
    FakeManager manager;
    connectTo(manager);
    svc::ControlAgent_var agent = manager.controller();
    Handler handler;
    registerResourceHandler(&handler);
    // Declared outside the served calls so that the reference outlives them. No done follows, so
    // the servant's request POA is still the current one when the service is destroyed.
    svc::ControlAgentClientMethods_var greeter;
    serveWhile([&] {
      CORBA::Object_var servant = agent->newRequestHandler();
      greeter = svc::ControlAgentClientMethods::_narrow(servant);
    });
    // Nothing serves the main thread's work from here until destroyController, so this call stays
    // waiting. Whether it is answered or fails with an exception does not matter, only that it
    // ends.
    std::thread caller([&] {
      try {
        greeter->prepare();
      } catch (const CORBA::Exception&) {
        // The ORB went away under the call.
      }
    });
    // Gives the call time to arrive and start waiting; without the pause destroyController could
    // run before there is anything to wait for.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    destroyController();
    // If the call were left hanging, the join would block and the alarm would end the child, which
    // fails the test.
    caller.join();
  });
}

TEST_F(ControllerTest, SetLogLevelChangesTheThreshold) {
  inOwnProcess([] {
    FakeManager manager;
    connectTo(manager);
    svc::ControlAgent_var agent = manager.controller();
    // The level arrives as a call from the manager, so the main thread has to serve it. The
    // threshold can be read right afterwards, because serveWhile returns only when the call has
    // been answered.
    serveWhile([&] { agent->setLogLevel(3); });
    REQUIRE(logThreshold() == 3);
  });
}

TEST_F(ControllerTest, EndOfStandardInputEndsRunController) {
  inOwnProcess([] {
    FakeManager manager;
    const int stdinWriter = connectTo(manager);
    // This is the only write end, so closing it makes the watcher's read return 0. The watcher
    // then stops the logger and shuts the ORB down, which lets runController return.
    std::thread closer([stdinWriter] { close(stdinWriter); });
    runController();
    closer.join();
    // Holds without waiting because the watcher stops the logger before it shuts the ORB down.
    // With the order reversed, runController could return while the logger was still running.
    REQUIRE(!Logger::instance().running());
    // After the shutdown these calls answer false instead of letting the ORB's exception through
    // to the host.
    REQUIRE(!workPendingController());
    REQUIRE(!waitForWorkController());
    destroyController();
  });
}

TEST_F(ControllerTest, DestroyEndsTheServiceForGood) {
  inOwnProcess([] {
    FakeManager manager;
    connectTo(manager);
    logEvent(LevelDebug, L"before destroy");
    destroyController();
    // There is no wait for the record here: destroyController itself has to deliver what is still
    // queued in the log.
    REQUIRE(manager.allRecords().back().message == L"before destroy");
    REQUIRE(getORB() == nullptr);
    REQUIRE(CORBA::is_nil(getPOA()));
    REQUIRE(!workPendingController());
    // An unusable IOR would raise BAD_PARAM if it were parsed. Returning quietly shows that
    // start-up is refused before the options matter.
    initWith({"-IOR", "not even an IOR"});
    REQUIRE(getORB() == nullptr);
    destroyController();
  });
}

TEST_F(ControllerTest, MissingIorFileLeavesAnInertController) {
  // The second initWith has no options, which would end a fresh process with code 2. The exit code
  // of 0 thus shows that an inert controller still counts as the process's one controller. The
  // empty signal list shows that nothing was registered, not even READY for the handler.
  EXPECT_EXIT(
      {
        FakeManager manager;
        initWith({"-IORFile", "/nonexistent/manager.ior"});
        Handler handler;
        registerResourceHandler(&handler);
        REQUIRE(manager.signals().empty());
        runController();
        REQUIRE(!workPendingController());
        REQUIRE(!waitForWorkController());
        REQUIRE(CORBA::is_nil(getPOA()));
        initWith({});  // a second call changes nothing
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "ERROR: Unable to open ior file:  /nonexistent/manager.ior\n");
}

TEST_F(ControllerTest, UnusableIorFileLeavesAnInertController) {
  const std::string path = ::testing::TempDir() + "ksv_bad.ior";
  // An empty file, text without the IOR prefix, and two prefixed texts that hold no usable
  // reference, one with a line end and one without.
  const char* contents[] = {"", "garbage\n", "IOR:0102\n", "IOR:00000000000000"};
  for (const char* content : contents) {
    // The temporary stream is closed at the end of the statement, so the content is on disk before
    // the child reads it. The child repeats these writes up to its own case and so finds the same
    // content.
    std::ofstream(path) << content;
    EXPECT_EXIT(
        {
          initWith({"-IORFile", path, "-IOR", "ignored: the first option wins"});
          REQUIRE(!workPendingController());
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "IOR file is invalid\n")
        << "content: " << content;
  }
  std::remove(path.c_str());
  // A FIFO would block the start until a writer came; a folder or a device is
  // no file of text either.
  const std::string fifo = ::testing::TempDir() + "ksv_fifo.ior";
  // Besides clearing a leftover of an earlier run, this is needed by each child below: it runs the
  // test from the start while the parent's FIFO exists, and mkfifo fails on an existing path.
  std::remove(fifo.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& special : {fifo, ::testing::TempDir(), std::string("/dev/zero")}) {
    // The pattern is anchored at both ends, so the refusal must be all that the child prints.
    // Success also means that the start neither waited on the FIFO nor kept reading /dev/zero,
    // which has no end.
    EXPECT_EXIT(
        {
          initWith({"-IORFile", special});
          REQUIRE(!workPendingController());
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "^IOR file is invalid\n$")
        << special;
  }
  std::remove(fifo.c_str());
}

TEST_F(ControllerTest, BadIorOptionFailsStartUp) {
  // Unlike a bad IOR file, a bad -IOR value is an error for the caller: the exception leaves
  // initController after both messages are printed. Returning normally leads to exit code 1 and
  // fails the test.
  EXPECT_EXIT(
      {
        try {
          initWith({"-IOR", "garbage"});
        } catch (const CORBA::BAD_PARAM&) {
          // The failed start must not leave a half-built ORB visible to the host.
          REQUIRE(getORB() == nullptr);
          std::_Exit(0);
        }
        std::_Exit(1);
      },
      ::testing::ExitedWithCode(0),
      ">>>KSV>>> Failed to resolve the Manager: BAD_PARAM\nUnable to instantiate new controller: BAD_PARAM\n");
}

TEST_F(ControllerTest, FailedRegistrationEndsTheProcessWithCodeTwo) {
  const std::string unreachable = ksvtest::iorAt("IDL:com/varno/service/Manager:1.0", "127.0.0.1",
                                                 ksvtest::closedPort());
  // The first case names a port where nobody listens, the second gives no option at all. Both must
  // end in the same general system exception and code 2.
  const std::vector<std::vector<std::string>> cases = {{"-IOR", unreachable}, {}};
  for (const auto& args : cases) {
    // The dollar signs, caret and parentheses of the message are escaped because the expected text
    // is a regular expression. The final _Exit(0) is reached only if registration wrongly returns.
    EXPECT_EXIT(
        {
          pipeOnStdin();
          initWith(args);
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(2), "system exception[0-9]+\n(.|\n)*\\(7\\) \\$\\$\\$/varnoserver/controller/msg.exSystemException=\\^0: Caught a CORBA::SystemException. # KsvSample\n");
  }
}

// A manager that takes the connection and the first request, then hangs up.
TEST_F(ControllerTest, ManagerLostDuringRegistrationEndsTheProcessWithCodeOne) {
  // The port is left at 0, so the system picks a free one and getsockname reads it back for the
  // IOR. The socket listens before the IOR is used, so the connection itself succeeds and the
  // failure comes later, as COMM_FAILURE with code 1 instead of 2.
  EXPECT_EXIT(
      {
        pipeOnStdin();
        const int listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        REQUIRE(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
        REQUIRE(listen(listener, 1) == 0);
        socklen_t length = sizeof address;
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        std::thread([listener] {
          // Accepts again after each hang-up, so an ORB that reconnects meets the same treatment
          // and not a manager that stays silent.
          for (int connection; (connection = accept(listener, nullptr, nullptr)) >= 0;) {
            char request[64];
            // Waits for part of the request before closing, so that the connection is lost with a
            // request under way. The content is not looked at.
            [[maybe_unused]] const ssize_t n = read(connection, request, sizeof request);
            close(connection);
          }
        }).detach();
        initWith({"-IOR", ksvtest::iorAt("IDL:com/varno/service/Manager:1.0", "127.0.0.1", ntohs(address.sin_port))});
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(1),
      "\\(7\\) \\$\\$\\$/varnoserver/controller/msg.exCOMM_FAILURE=\\^0: Caught system exception COMM_FAILURE -- "
      "unable to contact the object. # KsvSample\n");
}

TEST_F(ControllerTest, PropertiesComeFromTheManager) {
  inOwnProcess([] {
    FakeManager manager;
    connectTo(manager);
    // The caller owns the returned string; the WString_var frees it.
    CORBA::WString_var text = getConfigPropertyString(L"answer");
    REQUIRE(std::wstring(text.in()) == L"forty-two");
    REQUIRE(getConfigPropertyInt(L"answer") == 42);
    REQUIRE(getConfigPropertyBoolean(L"answer"));
    // 4.25 is exact in binary, so comparing with == is sound.
    REQUIRE(getConfigPropertyFloat(L"answer") == 4.25f);
    CORBA::WString_var deployed = getDeployPropertyString(L"answer", L"q");
    // The qualifier comes back inside the answer, which shows that it reached the manager.
    REQUIRE(std::wstring(deployed.in()) == L"deployed/q");
    CORBA::WString_var dir = getNativeDirPath();
    REQUIRE(std::wstring(dir.in()) == L"/tmp/native");
    try {
      getConfigPropertyInt(L"unknown");
      REQUIRE(false);
    } catch (InvalidProperty& e) {
      // getMessage hands its text over to the caller, so a second call gives null. The cast makes
      // the String_var adopt and free that pointer; from a const char* it would make a copy
      // instead.
      CORBA::String_var message = const_cast<char*>(e.getMessage());
      REQUIRE(std::string(message.in()) == "no such property");
      REQUIRE(e.getMessage() == nullptr);
    }
  });
}

// A data manager whose file operations refuse every source.
class RefusingDataManager : public POA_com::varno::service::DataManager {
 public:
  // The two answers differ so that a test can see the flag arrive. The string is allocated for
  // each call because the ORB frees a returned one.
  CORBA::WChar* getTempFileName(CORBA::Boolean flag) override {
    return CORBA::wstring_dup(flag ? L"/tmp/kept" : L"/tmp/temp");
  }
  void manageTempFile(const CORBA::WChar*) override {}
  svc::FileDataBuffer_ptr createFileDataBuffer(const CORBA::WChar*) override {
    throw svc::InvalidSourceException("refused");
  }
  svc::FileDataBuffer_ptr createFileDataBufferFromUrl(const CORBA::WChar*) override {
    throw svc::InvalidSourceException("refused");
  }
  svc::BufData* getInvocationContext() override { return new svc::BufData; }
  void setInvocationContext(const svc::BufData&) override {}
  CORBA::Long getDefaultMaxInlineSize() override { return 0; }
  CORBA::Long getTransactionMaxInlineSize() override { return 0; }
  void setTransactionMaxInlineSize(CORBA::Long) override {}
  CORBA::Long getTransactionPropertyLong(const CORBA::WChar*) override { return 0; }
  CORBA::WChar* getTransactionPropertyString(const CORBA::WChar*) override { return CORBA::wstring_dup(L""); }
  svc::BufData* getTransactionPropertyBytes(const CORBA::WChar*) override { return new svc::BufData; }
  void setTransactionPropertyLong(const CORBA::WChar*, CORBA::Long) override {}
  void setTransactionPropertyString(const CORBA::WChar*, const CORBA::WChar*) override {}
  void setTransactionPropertyBytes(const CORBA::WChar*, const svc::BufData&) override {}
};

TEST_F(ControllerTest, DataManagerFailuresAreLoggedAndGiveNull) {
  inOwnProcess([] {
    FakeManager manager;
    connectTo(manager);
    // The registration's own event comes first.
    auto lastMessage = [&](size_t records) {
      manager.waitForRecords(records);
      const auto record = manager.allRecords().back();
      REQUIRE(record.level == 3);
      return record.message;
    };
    REQUIRE(getTempFilePath(true) == nullptr);
    REQUIRE(lastMessage(2) == L"$$$/KSV/getTempFilePath=Cannot get DataManager resource");
    // There is still no data manager, yet the message is about the argument, so the null check
    // comes before the resource is looked up.
    REQUIRE(getFilePath(nullptr) == nullptr);
    REQUIRE(lastMessage(3) == L"$$$/KSV/getFilePath=The input buf parameter must not be NULL");

    // The manager's own reference is a live object of the wrong type, so the lookup succeeds and
    // the narrowing fails.
    svc::Manager_var notADataManager = manager.reference();
    manager.setResource(L"DataManagerService", notADataManager);
    REQUIRE(createFileDataBuffer(L"/tmp/x") == nullptr);
    REQUIRE(lastMessage(4) == L"$$$/KSV/createFileDataBuffer=Cannot narrow DataManager resource");
  });
}

TEST_F(ControllerTest, DataManagerAnswersReachTheCaller) {
  inOwnProcess([] {
    FakeManager manager;
    RefusingDataManager dataManager;
    // The servant is in the test's own root POA, apart from the service's POAs, so the direct
    // calls below need no serveWhile.
    PortableServer::ObjectId_var id = ksvtest::testRootPoa()->activate_object(&dataManager);
    CORBA::Object_var ref = ksvtest::testRootPoa()->id_to_reference(id);
    manager.setResource(L"DataManagerService", ref);
    connectTo(manager);

    CORBA::WString_var path = getTempFilePath(true);
    REQUIRE(std::wstring(path.in()) == L"/tmp/kept");
    try {
      createFileDataBuffer(L"/tmp/x");
      REQUIRE(false);
    } catch (const svc::InvalidSourceException& e) {
      // The data manager's own exception reaches the caller with its message, whereas a missing or
      // wrong resource gives null and a log event.
      REQUIRE(std::string(e.message.in()) == "refused");
    }
    // A reference that is no file buffer narrows to nil, without a log event.
    svc::DataBuffer_var plain = svc::DataBuffer::_unchecked_narrow(ref);
    // The unchecked narrow above asks the object nothing about its type, so the mismatch first
    // shows inside this call.
    svc::FileDataBuffer_var none = createFileDataBuffer(plain.in());
    REQUIRE(CORBA::is_nil(none));
    // Stopping the logger delivers what is queued, so the count below is final and a late event
    // cannot slip past it.
    Logger::instance().stop();
    REQUIRE(manager.allRecords().size() == 1);  // only the registration's own event
  });
}

// Runs in the test process itself, which never makes a controller; those of the other cases live
// in their children.
TEST(ServiceLibraryTest, CallsBeforeInitControllerAreHarmless) {
  // A property has no neutral answer, so these calls fail on the nil manager reference, while the
  // ones below answer null or false or do nothing.
  EXPECT_THROW(getConfigPropertyString(L"answer"), CORBA::SystemException);
  EXPECT_THROW(getProcessTempDirPath(), CORBA::SystemException);
  EXPECT_EQ(getORB(), nullptr);
  EXPECT_TRUE(CORBA::is_nil(getPOA()));
  EXPECT_FALSE(workPendingController());
  EXPECT_FALSE(waitForWorkController());
  registerResourceHandler(nullptr);
  runController();
  performWorkController();
  disableBMC();
  destroyController();
  EXPECT_TRUE(isDebugEnabled());
}

}  // namespace
}  // namespace VarnoServer
