#include "launcher/jvm/class_path_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "launcher/provision/minizip_library.h"
#include "platform/unique_fd.h"

namespace launcher {
namespace {

constexpr char kManifestName[] = "META-INF/MANIFEST.MF";

// The file behind one descriptor as minizip reads it, in blocks of 64 KiB
// read once each: minizip seeks back and forth in small reads (the end
// record, the central directory, the entry's header and data), each of which
// would otherwise cost a system call or two. A jar's manifest usually comes
// first, so a jar costs two or three reads.
class BlockReader {
 public:
  BlockReader(int fd, std::uint64_t size) : fd_(fd), size_(size) {}

  zlib_filefunc64_def functions() {
    return {&BlockReader::open, &BlockReader::read,  &BlockReader::write, &BlockReader::tell,
            &BlockReader::seek, &BlockReader::close, &BlockReader::error, this};
  }

 private:
  static constexpr std::uint64_t kBlockSize = 64 * 1024;
  // Blocks kept at most (a central directory larger than this is read again).
  static constexpr std::size_t kMaxBlocks = 64;

  static BlockReader* self(voidpf opaque) { return static_cast<BlockReader*>(opaque); }
  static voidpf open(voidpf opaque, const void*, int) { return opaque; }
  static uLong write(voidpf, voidpf, const void*, uLong) { return 0; }
  static int close(voidpf, voidpf) { return 0; }
  static int error(voidpf opaque, voidpf) { return self(opaque)->failed_ ? 1 : 0; }
  static ZPOS64_T tell(voidpf opaque, voidpf) { return self(opaque)->position_; }

  static long seek(voidpf opaque, voidpf, ZPOS64_T offset, int origin) {
    BlockReader* reader = self(opaque);
    switch (origin) {
      case ZLIB_FILEFUNC_SEEK_SET:
        reader->position_ = offset;
        break;
      case ZLIB_FILEFUNC_SEEK_CUR:
        reader->position_ += offset;
        break;
      case ZLIB_FILEFUNC_SEEK_END:
        reader->position_ = reader->size_ + offset;
        break;
      default:
        return -1;
    }
    return 0;
  }

  static uLong read(voidpf opaque, voidpf, void* buffer, uLong size) {
    BlockReader* reader = self(opaque);
    char* out = static_cast<char*>(buffer);
    uLong done = 0;
    while (done < size && reader->position_ < reader->size_) {
      const Block* block = reader->block(reader->position_ / kBlockSize);
      if (block == nullptr) break;
      const std::uint64_t at = reader->position_ % kBlockSize;
      if (at >= block->size) break;
      const std::uint64_t count = std::min<std::uint64_t>(size - done, block->size - at);
      std::memcpy(out + done, block->bytes.get() + at, count);
      done += count;
      reader->position_ += count;
    }
    return done;
  }

  struct Block {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
  };

  // Block `index` (shorter at the end of the file); nothing when it cannot
  // be read.
  const Block* block(std::uint64_t index) {
    if (const auto found = blocks_.find(index); found != blocks_.end()) return &found->second;
    if (blocks_.size() >= kMaxBlocks) blocks_.clear();
    // Not cleared first: only what is read is ever copied out.
    Block block{std::make_unique_for_overwrite<char[]>(kBlockSize)};
    while (block.size < kBlockSize) {
      const ssize_t count = ::pread(fd_, block.bytes.get() + block.size, kBlockSize - block.size,
                                    static_cast<off_t>(index * kBlockSize + block.size));
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) {
        failed_ = true;
        return nullptr;
      }
      if (count == 0) break;
      block.size += static_cast<std::size_t>(count);
    }
    return &blocks_.emplace(index, std::move(block)).first->second;
  }

  int fd_;
  std::uint64_t size_;
  std::uint64_t position_ = 0;
  bool failed_ = false;
  std::unordered_map<std::uint64_t, Block> blocks_;
};

// minizip's handle, closed when it goes.
class OpenZip {
 public:
  OpenZip(const MinizipLibrary* minizip, zlib_filefunc64_def functions)
      : minizip_(minizip), functions_(functions), handle_(minizip->openWith("", &functions_)) {}
  ~OpenZip() {
    if (handle_ != nullptr) minizip_->close(handle_);
  }
  OpenZip(const OpenZip&) = delete;
  OpenZip& operator=(const OpenZip&) = delete;
  unzFile get() const { return handle_; }

 private:
  const MinizipLibrary* minizip_;
  zlib_filefunc64_def functions_;
  unzFile handle_;
};

// The manifest of the zip archive `reader` reads: its bytes, nothing when it
// has none or it cannot be read whole; *tooLarge when it is larger than the
// bound.
std::optional<std::string> readManifest(const MinizipLibrary* minizip, BlockReader& reader, bool* tooLarge) {
  const OpenZip zip(minizip, reader.functions());
  if (zip.get() == nullptr || minizip->locateFile(zip.get(), kManifestName, 1) != UNZ_OK) return std::nullopt;
  unz_file_info64 info{};
  if (minizip->getCurrentFileInfo(zip.get(), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return std::nullopt;
  if (info.uncompressed_size > kMaxManifestBytes) {
    *tooLarge = true;
    return std::nullopt;
  }
  if (minizip->openCurrentFile(zip.get()) != UNZ_OK) return std::nullopt;
  std::string manifest;
  char buffer[16384];
  int read = 0;
  while ((read = minizip->readCurrentFile(zip.get(), buffer, sizeof buffer)) > 0 &&
         manifest.size() <= kMaxManifestBytes)
    manifest.append(buffer, static_cast<std::size_t>(read));
  // Closing checks the data against its CRC.
  const bool whole = minizip->closeCurrentFile(zip.get()) == UNZ_OK && read == 0;
  if (manifest.size() > kMaxManifestBytes) *tooLarge = true;
  if (!whole || *tooLarge) return std::nullopt;
  return manifest;
}

}  // namespace

std::optional<ClassPathFile> examineClassPathFile(const std::string& path, std::string* error) {
  ClassPathFile file;
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return file;
  file.kind = S_ISDIR(status.st_mode) ? ClassPathFile::Kind::kFolder : ClassPathFile::Kind::kFile;
  file.device = status.st_dev;
  file.inode = status.st_ino;
  if (!S_ISREG(status.st_mode)) return file;

  // Opened without waiting (a FIFO put in its place meanwhile), checked, and
  // read by minizip through this descriptor.
  const platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid() || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) return file;
  file.device = status.st_dev;
  file.inode = status.st_ino;
  std::string loadError;
  const MinizipLibrary* minizip = MinizipLibrary::load(&loadError);
  if (minizip == nullptr) {
    *error = "the jar files' manifests cannot be read without minizip (" + loadError + ")";
    return std::nullopt;
  }
  bool tooLarge = false;
  BlockReader reader(fd.get(), static_cast<std::uint64_t>(status.st_size));
  file.manifest = readManifest(minizip, reader, &tooLarge);
  if (tooLarge) {
    *error = "the manifest of " + path + " is larger than " + std::to_string(kMaxManifestBytes >> 20) + " MiB";
    return std::nullopt;
  }
  return file;
}

}  // namespace launcher
