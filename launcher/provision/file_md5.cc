#include "launcher/provision/file_md5.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "launcher/provision/crypto_library.h"
#include "platform/unique_fd.h"

namespace launcher {
namespace {

// Reads in pieces much larger than the 1024 bytes of the routine this
// replaces: the digest is the same, and a 100 MB pack then costs what md5sum
// costs instead of a hundred thousand system calls more.
constexpr std::size_t kReadSize = 1 << 16;

struct ContextFree {
  const CryptoLibrary* crypto;
  void operator()(EVP_MD_CTX* context) const { crypto->mdCtxFree(context); }
};

int cryptoError(const CryptoLibrary& crypto) { return static_cast<int>(crypto.errGetError() & 0x7fffffff); }

}  // namespace

std::string hexDigits(const unsigned char* bytes, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0x0f];
  }
  return text;
}

std::optional<std::string> computeFileMd5(const std::string& path, std::FILE* out) {
  const platform::UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.valid()) {
    std::fprintf(out, "Error opening file %s\nError: %d\n", path.c_str(), errno);
    return std::nullopt;
  }
  ::posix_fadvise(file.get(), 0, 0, POSIX_FADV_SEQUENTIAL);

  std::string loadError;
  const CryptoLibrary* crypto = CryptoLibrary::load(&loadError);
  if (crypto == nullptr) {
    std::fprintf(out, "The checksum cannot be computed without libcrypto: %s\n", loadError.c_str());
    std::fprintf(out, "CryptAcquireContext failed: %d\n", ELIBACC);
    return std::nullopt;
  }
  const std::unique_ptr<EVP_MD_CTX, ContextFree> context(crypto->mdCtxNew(), ContextFree{crypto});
  if (!context || crypto->digestInit(context.get(), crypto->md5(), nullptr) != 1) {
    std::fprintf(out, "CryptAcquireContext failed: %d\n", cryptoError(*crypto));
    return std::nullopt;
  }

  std::vector<unsigned char> buffer(kReadSize);
  for (;;) {
    const ssize_t count = ::read(file.get(), buffer.data(), buffer.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      std::fprintf(out, "ReadFile failed: %d\n", errno);
      return std::nullopt;
    }
    if (count == 0) break;
    if (crypto->digestUpdate(context.get(), buffer.data(), static_cast<std::size_t>(count)) != 1) {
      std::fprintf(out, "CryptHashData failed: %d\n", cryptoError(*crypto));
      return std::nullopt;
    }
  }

  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (crypto->digestFinal(context.get(), digest, &size) != 1 || size != 16) {
    std::fprintf(out, "CryptGetHashParam failed: %d\n", cryptoError(*crypto));
    return std::nullopt;
  }
  std::fputs("\n", out);
  std::fflush(out);
  return hexDigits(digest, size);
}

}  // namespace launcher
