// The program cache's files: what is stored comes back byte for byte, and a file that is not
// exactly what was stored under that key never reaches the driver.
#include "engine/render/program_binary_cache.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using engine::ProgramBinaryCache;

// Gives each test a folder of its own, named after the test, so tests running side by side do not
// touch each other's files.
class ProgramBinaryCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() /
           ("vorlintz_program_cache_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that broke off before TearDown may have left files here, and a stored entry from it
    // would upset the checks for missing ones.
    fs::remove_all(root);
  }
  void TearDown() override { fs::remove_all(root); }

  // The content follows from size and seed alone, so a test can call this again for the expected
  // value instead of keeping a copy. Some(3, 1) holds the bytes 1, 32, 63; from 256 on the values
  // wrap, so index 9 gives 280 - 256 = 24.
  static ProgramBinaryCache::Binary Some(std::size_t size, uint8_t seed) {
    ProgramBinaryCache::Binary b;
    b.format = 0x8740u + seed;
    for (std::size_t i = 0; i < size; ++i) b.bytes.push_back(static_cast<uint8_t>(i * 31 + seed));
    return b;
  }
  static std::vector<char> Read(const fs::path& p) {
    // Binary mode keeps the bytes as they are on platforms whose text mode rewrites line ends.
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void Write(const fs::path& p, const std::vector<char>& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  fs::path root;
};

TEST_F(ProgramBinaryCacheTest, WhatIsStoredComesBackUnderItsKeyAlone) {
  // SetUp has removed the root, so the first Store also has to create the folder and its parent.
  const ProgramBinaryCache cache(root / "programs");
  const uint64_t a = ProgramBinaryCache::KeyOf("driver", {"vertex", "", "fragment"});
  const uint64_t b = ProgramBinaryCache::KeyOf("driver", {"vertex", "#define VZ_WHITE\n", "fragment"});
  EXPECT_FALSE(cache.Load(a));
  ASSERT_TRUE(cache.Store(a, Some(5000, 1)));
  ASSERT_TRUE(cache.Store(b, Some(300, 2)));
  const auto back = cache.Load(a);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->format, Some(5000, 1).format);
  EXPECT_EQ(back->bytes, Some(5000, 1).bytes);
  EXPECT_EQ(cache.Load(b)->bytes, Some(300, 2).bytes);
  // Storing again replaces the file whole, and leaves nothing beside it.
  ASSERT_TRUE(cache.Store(a, Some(70, 3)));
  // The new content is far shorter than the old 5000 bytes, so a tail left from the earlier file
  // would show.
  EXPECT_EQ(cache.Load(a)->bytes, Some(70, 3).bytes);
  // One file for each of the two keys; a temporary file left behind by Store would make it three.
  EXPECT_EQ(std::distance(fs::directory_iterator(root / "programs"), fs::directory_iterator()), 2);
  cache.Forget(a);
  EXPECT_FALSE(cache.Load(a));
  EXPECT_TRUE(cache.Load(b));
}

TEST_F(ProgramBinaryCacheTest, KeysTellDriversSourcesAndTheirSplitApart) {
  const uint64_t base = ProgramBinaryCache::KeyOf("Mesa\nllvmpipe\n3.2", {"vs", "", "fs"});
  EXPECT_EQ(base, ProgramBinaryCache::KeyOf("Mesa\nllvmpipe\n3.2", {"vs", "", "fs"}));
  EXPECT_NE(base, ProgramBinaryCache::KeyOf("Mesa\nllvmpipe\n3.1", {"vs", "", "fs"}));
  EXPECT_NE(base, ProgramBinaryCache::KeyOf("Mesa\nllvmpipe\n3.2", {"vs", "", "fs2"}));
  // The same letters divided elsewhere: a key taken from the joined text alone could not tell
  // these apart, so the boundaries between sources must count too.
  EXPECT_NE(base, ProgramBinaryCache::KeyOf("Mesa\nllvmpipe\n3.2", {"v", "s", "fs"}));
  EXPECT_NE(base, ProgramBinaryCache::KeyOf("Mesa\nllvmpipe\n3.2", {"vs", "fs", ""}));
}

// Each case damages the stored file one way; Load must refuse every one of them.
TEST_F(ProgramBinaryCacheTest, AFileThatIsNotWhatWasStoredIsRefused) {
  const ProgramBinaryCache cache(root);
  const uint64_t key = ProgramBinaryCache::KeyOf("driver", {"a"});
  const uint64_t other = ProgramBinaryCache::KeyOf("driver", {"b"});
  struct Case {
    const char* what;
    std::function<void(std::vector<char>&)> damage;
  };
  // The fixed offsets follow the layout of the cache's files, so a change to that layout has to be
  // carried over here.
  const Case cases[] = {
      {"empty", [](std::vector<char>& f) { f.clear(); }},
      {"header cut short", [](std::vector<char>& f) { f.resize(20); }},
      {"body cut short", [](std::vector<char>& f) { f.resize(f.size() - 1); }},
      {"a byte of the body changed", [](std::vector<char>& f) { f[f.size() / 2] ^= 0x20; }},
      {"another magic", [](std::vector<char>& f) { f[0] = 'X'; }},
      {"another format version", [](std::vector<char>& f) { f[4] ^= 1; }},
      {"an absurd length", [](std::vector<char>& f) { f[23] = 0x7f; }},
  };
  for (const Case& c : cases) {
    // Storing afresh in each round keeps the damage of one case out of the next, and shows that a
    // refused file can be replaced.
    ASSERT_TRUE(cache.Store(key, Some(1000, 9)));
    std::vector<char> file = Read(cache.FileOf(key));
    c.damage(file);
    Write(cache.FileOf(key), file);
    EXPECT_FALSE(cache.Load(key)) << c.what;
  }
  // Intact, but written for another program: the name alone does not make it this one's.
  ASSERT_TRUE(cache.Store(other, Some(1000, 9)));
  fs::copy_file(cache.FileOf(other), cache.FileOf(key), fs::copy_options::overwrite_existing);
  EXPECT_FALSE(cache.Load(key));
  // The same bytes still load under their own key, so the refusal above came from the key and not
  // from damage.
  EXPECT_TRUE(cache.Load(other));
}

TEST_F(ProgramBinaryCacheTest, WithoutAFolderOrWithAFileInItsWayNothingIsKept) {
  const ProgramBinaryCache none;
  EXPECT_FALSE(none.enabled());
  EXPECT_FALSE(none.Store(1, Some(10, 1)));
  EXPECT_FALSE(none.Load(1));

  fs::create_directories(root);
  // A plain file stands where the folder should be, so the folder cannot be created; Store has to
  // report failure and leave that file's content alone.
  Write(root / "programs", {'x'});
  const ProgramBinaryCache blocked(root / "programs");
  EXPECT_FALSE(blocked.Store(1, Some(10, 1)));
  EXPECT_FALSE(blocked.Load(1));
  EXPECT_EQ(Read(root / "programs"), std::vector<char>{'x'});

  const ProgramBinaryCache empty(root / "ok");
  // The folder is usable here; it is the binary without any bytes that is turned down.
  EXPECT_FALSE(empty.Store(1, ProgramBinaryCache::Binary{}));
}

}  // namespace
