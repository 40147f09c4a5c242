// The rules of the application's class data archive, as pure text: which VMs
// and options can have one, what the archive of one application on one VM is
// called, and the options that make it or use it. The files themselves are
// ClassDataArchive's.
//
// A VM from 13 on archives, at the program's exit, the classes it loaded from
// jar files (-XX:ArchiveClassesAtExit), and maps them at the next start
// (-XX:SharedArchiveFile); from 19 on it also makes the archive again by
// itself when it cannot use it (-XX:+AutoCreateSharedArchive).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/jvm/jvm_version.h"

namespace launcher {

// Why a VM of this version gets no archive (too old, or it says nothing of
// its version); empty when it can have one.
std::wstring classDataVersionRefusal(const JvmVersion& version);

// Why VM options written by the application rule the archive out: they
// already choose class data sharing themselves, or make the VM unable to use
// its default archive (which the application's archive builds on). Empty when
// they do neither.
std::wstring classDataOptionsRefusal(std::wstring_view options);

// Why an archive cannot lie at `path`: the VM reads ':' in the option as a
// separator between two archives. Empty when it can.
std::wstring archivePathRefusal(std::wstring_view path);

// A 64-bit FNV-1a digest of the texts and numbers added, each kept apart from
// the next: what tells one application, VM or class path from another.
class Fingerprint {
 public:
  Fingerprint& add(std::wstring_view text);
  Fingerprint& add(std::uint64_t number);
  std::uint64_t value() const { return value_; }
  // The digest folded into 32 bits.
  std::uint32_t shortValue() const { return static_cast<std::uint32_t>(value_ ^ (value_ >> 32)); }

 private:
  void addByte(unsigned char byte);
  std::uint64_t value_ = 0xcbf29ce484222325ULL;
};

// The name of one archive: <application>-<place>-<vm>-<content>.jsa, in hex.
// `place` tells the launcher properties file, the VM's executable and the
// class path entries apart; `vm` the VM's files and options; `content` the
// class path's files. An archive of the same place with another vm or content
// can never be used again.
struct ArchiveName {
  std::wstring application;
  std::uint64_t place = 0;
  std::uint32_t vm = 0;
  std::uint32_t content = 0;

  std::wstring fileName() const;
  // The name of an archive, or nothing for any other file name.
  static std::optional<ArchiveName> parse(std::wstring_view fileName);
};

// The application part of an archive name: the launcher properties file's
// name without ".ruk", with every character but letters, digits, '.', '_'
// and '-' written as '_'.
std::wstring archiveApplicationName(std::wstring_view propertiesFileName);

// The temporary file the VM writes an archive to before it is renamed into
// place: <archive>.<pid>.part.
std::wstring archivePartName(std::wstring_view archiveFileName, long pid);
// The pid in the name of such a file for `archiveFileName`, or nothing when
// `fileName` is not one.
std::optional<long> archivePartPid(std::wstring_view archiveFileName, std::wstring_view fileName);

// What a start does with the archive.
enum class ArchiveUse {
  // There is none: the VM writes one to the temporary file at its exit.
  kMake,
  // The VM maps the archive; from 19 on it writes it again at its exit when
  // it cannot use it.
  kUse,
  // The VM maps the archive and never writes it (no room to write one).
  kUseOnly,
};

// The VM options for `use` of the archive at `path` (the temporary file for
// kMake), each one piece of the command line: CDS messages kept off the
// program's output, then the archive options.
std::vector<std::wstring> classDataOptions(const JvmVersion& version, ArchiveUse use,
                                           std::wstring_view path);

// Whether the first bytes of a file are those of a whole dynamic archive: the
// VM writes the header, which starts with the magic number, last, so a file
// cut short by a killed VM starts with zeros.
bool startsAsDynamicArchive(std::string_view firstBytes);

}  // namespace launcher
