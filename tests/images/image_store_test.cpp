// The content-addressed store and its one-entry cache, on real files in a temp folder.
#include "images/image_store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "images/png.h"
#include "images/sha256.h"
#include "model/files.h"
#include "png_fixtures.h"
#include "testing/platform.h"
#include "testing/temp_dir.h"

namespace veltrane {
namespace {
namespace fs = std::filesystem;

const std::string kBadId = "Некорректный идентификатор PNG";
const std::string kMissing = "Файл PNG профиля недоступен. Импортируйте картинку снова";
const std::string kDamaged = "Повреждён PNG профиля";

class ImageStore : public ::testing::Test {
protected:
    testing::TempDir dir;
    ImageCache cache{dir / "Veltrane" / "profiles.json"};
    fs::path imagesDir() const { return dir.path() / "Veltrane" / "images"; }

    std::string store(const Image& image) {
        auto id = cache.storeImage(image);
        EXPECT_TRUE(id) << id.error->text;
        return id.value;
    }
    std::string loadError(const std::string& id) {
        auto loaded = cache.loadImage(id);
        return loaded ? "" : loaded.error->text;
    }
};

TEST_F(ImageStore, PathIsBesideTheStateFile) {
    EXPECT_EQ(cache.imagePath("abc"), imagesDir() / "abc.png");
}

TEST_F(ImageStore, StoresUnderTheDigestOfItsOwnPng) {
    Image picture = testing::pattern(20, 10);
    std::string id = store(picture);
    EXPECT_EQ(id, hexLower(sha256(testing::slurp(imagesDir() / (id + ".png"))).value));
    EXPECT_EQ(store(picture), id);
    EXPECT_EQ(testing::TempDir::list(imagesDir()), std::vector<std::string>{id + ".png"});

    Image other = picture;
    other.at(19, 9)[2] ^= 1;
    std::string otherId = store(other);
    EXPECT_NE(otherId, id);
    EXPECT_EQ(testing::TempDir::list(imagesDir()).size(), 2u);

    auto loaded = cache.loadImage(id);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded.value, picture);
}

TEST_F(ImageStore, MalformedIdsAreRefusedWithoutTouchingTheDisk) {
    // Each of these names holds a valid picture: only a load that ignored the id check
    // could succeed or give another text.
    std::string good = store(testing::pattern(4, 4));
    std::string bytes = testing::slurp(imagesDir() / (good + ".png"));
    std::string upper = good;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    ASSERT_NE(upper, good);
    for (const std::string& id : {upper, good.substr(1), good + "0", std::string(""), "../" + good.substr(3)}) {
        testing::spit(cache.imagePath(id), bytes);
        EXPECT_EQ(loadError(id), kBadId) << id;
    }
}

TEST_F(ImageStore, DamagedOrForeignFilesAreRefusedByTheirHeader) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"600 x 10", encodePng(testing::pattern(600, 10)).value, kDamaged},
        {"10 x 513", encodePng(testing::pattern(10, 513)).value, kDamaged},
        {"not a PNG", "GIF89a...", kDamaged},
        {"empty", "", kDamaged},
        {"512 x 512", encodePng(testing::pattern(512, 512)).value, ""},
    };
    char digit = '1';
    for (const auto& c : cases) {
        std::string id(64, digit++);
        fs::create_directories(imagesDir());
        testing::spit(cache.imagePath(id), c.bytes);
        EXPECT_EQ(loadError(id), c.expected) << c.name;
    }
}

TEST_F(ImageStore, FileCutAfterItsHeaderFailsWithTheDecoderText) {
    std::string bytes = encodePng(testing::pattern(64, 64)).value;
    std::string cut = bytes.substr(0, 60);
    std::string id(64, 'c');
    fs::create_directories(imagesDir());
    testing::spit(cache.imagePath(id), cut);
    std::string text = loadError(id);
    EXPECT_EQ(text, decodePng(cut).error->text);
    EXPECT_NE(text, kDamaged);
    EXPECT_FALSE(text.empty());
}

TEST_F(ImageStore, MissingFileIsReportedAndAReimportRestoresIt) {
    Image picture = testing::pattern(8, 8);
    std::string id = store(picture);
    fs::remove(cache.imagePath(id));
    EXPECT_EQ(loadError(id), kMissing);
    EXPECT_EQ(store(picture), id);
    EXPECT_EQ(loadError(id), "");
}

TEST_F(ImageStore, CacheServesTheLastLoadedPictureWithoutItsFile) {
    std::string first = store(testing::pattern(8, 8));
    std::string second = store(testing::pattern(9, 9));
    auto loaded = cache.loadImage(first);
    ASSERT_TRUE(loaded);
    fs::remove(cache.imagePath(first));

    auto again = cache.loadImage(first);
    ASSERT_TRUE(again);
    EXPECT_EQ(again.value, loaded.value) << "the same shared picture";

    // A failed load of another id leaves the entry alone.
    EXPECT_EQ(loadError(std::string(64, 'e')), kMissing);
    EXPECT_EQ(loadError("bad"), kBadId);
    EXPECT_EQ(loadError(first), "");

    // A successful one replaces it.
    EXPECT_EQ(loadError(second), "");
    EXPECT_EQ(loadError(first), kMissing);
}

TEST_F(ImageStore, ParallelLoadsOfTwoIdsEachGetTheirOwnPicture) {
    const Image first = testing::pattern(30, 20), second = testing::pattern(20, 30);
    const std::string firstId = store(first), secondId = store(second);
    std::atomic<int> wrong{0};
    auto loadMany = [&](const std::string& id, const Image& expected) {
        for (int i = 0; i < 40; ++i) {
            auto loaded = cache.loadImage(id);
            if (!loaded || *loaded.value != expected) ++wrong;
        }
    };
    std::thread a(loadMany, firstId, std::cref(first)), b(loadMany, secondId, std::cref(second));
    a.join();
    b.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST_F(ImageStore, FailedStoreLeavesNoTemporaryFile) {
    Image picture = testing::pattern(5, 5);
    std::string id = hexLower(sha256(encodePng(picture).value).value);
    struct Case {
        const char* name;
        void (*block)(const fs::path& images, const std::string& id);
    } cases[] = {
        {"images is a file", [](const fs::path& images, const std::string&) { testing::spit(images, "x"); }},
        {"target is a folder that is not empty",
         [](const fs::path& images, const std::string& id) {
             fs::create_directories(images / (id + ".png") / "inside");
         }},
    };
    for (const auto& c : cases) {
        testing::TempDir root;
        ImageCache blocked(root / "profiles.json");
        c.block(root / "images", id);
        auto stored = blocked.storeImage(picture);
        EXPECT_FALSE(stored) << c.name;
        if (stored) continue;
        EXPECT_FALSE(stored.error->text.empty()) << c.name;
        for (const auto& name : testing::TempDir::list(root.path()))
            EXPECT_FALSE(name.starts_with("image-")) << c.name << ": " << name;
        if (fs::is_directory(root / "images"))
            for (const auto& name : testing::TempDir::list(root / "images"))
                EXPECT_FALSE(name.starts_with("image-")) << c.name << ": " << name;
    }
}

// A load reads the file the way a re-import of the same picture finds it: open. The store's
// rename must not be refused because of that reader (Windows: delete sharing). Wine 8 has
// no rename that replaces an open file, so there the store fails and leaves the file whole.
TEST_F(ImageStore, StoringAgainWhileThePictureIsReadReplacesIt) {
    Image picture = testing::pattern(8, 8);
    std::string id = store(picture);
    const std::string bytes = testing::slurp(cache.imagePath(id));
    InputFile reader = openForReading(cache.imagePath(id));
    ASSERT_TRUE(reader);
    auto again = cache.storeImage(picture);
#ifdef _WIN32
    if (testing::underWine()) {
        ASSERT_FALSE(again) << "Wine replaced a file held open";
        EXPECT_FALSE(again.error->text.empty());
    } else {
        ASSERT_TRUE(again) << again.error->text;
        EXPECT_EQ(again.value, id);
    }
#else
    ASSERT_TRUE(again) << again.error->text;
    EXPECT_EQ(again.value, id);
#endif
    reader.reset();
    EXPECT_EQ(testing::slurp(cache.imagePath(id)), bytes);
    EXPECT_EQ(testing::TempDir::list(imagesDir()), std::vector<std::string>{id + ".png"});
    EXPECT_EQ(loadError(id), "");
}

}  // namespace
}  // namespace veltrane
