#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/content/content.h"
#include "platform/core/file_system.h"
#include "platform/core/scene_object.h"
#include "platform/render/png_file.h"
#include "platform/render/texture_2d.h"
#include "platform/ui/image.h"
#include "tests/support/engine_fixture.h"

namespace canopy::testing {
namespace {

class ImageTextureTest : public EngineFixture {
protected:
    void SetUp() override {
        FileSystem::EnsureDirectory(dataDir() + "/content/ui");
        Content::SetRoot(dataDir() + "/content");
    }
    static Image* ImageOf(const char* name) { return SceneObject::Find(name)->GetComponent<Image>(); }
};

// A UI image names its picture in content; two images of one file share one texture, a missing
// file is reported and the image draws plain colour, and code can change or drop the picture.
TEST_F(ImageTextureTest, AnImageDrawsThePictureContentNames) {
    // 1x2, rows from the top: red over blue.
    const std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 0, 0, 255, 255};
    std::string error;
    ASSERT_TRUE(PngFile::Write(dataDir() + "/content/ui/dot.png", 1, 2, rgba, error)) << error;
    ASSERT_FALSE(FileSystem::WriteFileAtomic(dataDir() + "/content/scene.json", R"({"objects": [
      {"id": 1, "name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}], "children": [
        {"id": 2, "name": "A", "rect": {"sizeDelta": [10, 10]}, "components": [{"type": "Image", "fields": {"texture": "ui/dot.png"}}]},
        {"id": 3, "name": "B", "rect": {"sizeDelta": [10, 10]}, "components": [{"type": "Image", "fields": {"texture": "ui/dot.png"}}]},
        {"id": 4, "name": "C", "rect": {"sizeDelta": [10, 10]}, "components": [{"type": "Image", "fields": {"texture": "ui/none.png"}}]},
        {"id": 5, "name": "D", "rect": {"sizeDelta": [10, 10]}, "components": [{"type": "Image"}]}]}]})"));
    ASSERT_TRUE(Content::BuildScene("scene.json"));
    const Texture2D* dot = ImageOf("A")->texture();
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->GetPixel(0, 0), Color(0, 0, 1, 1)) << "rows turned to bottom-up";
    EXPECT_EQ(dot->GetPixel(0, 1), Color(1, 0, 0, 1));
    EXPECT_EQ(ImageOf("B")->texture(), dot);
    EXPECT_EQ(ImageOf("C")->texture(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "none.png"));
    EXPECT_EQ(ImageOf("D")->texture(), nullptr);

    Image* d = ImageOf("D");
    d->SetTexturePath("ui/dot.png");
    EXPECT_EQ(d->texture(), dot);
    d->SetTexturePath("");
    EXPECT_EQ(d->texture(), nullptr);
}

}  // namespace
}  // namespace canopy::testing
