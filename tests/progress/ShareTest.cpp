// Both share routines, the share text and the desktop's share sheet popup.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <unistd.h>

#include "core/KpUtil.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/Paths.h"
#include "engine/platform/ShareSheet.h"
#include "engine/platform/Subprocess.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/platform/UrlOpener.h"
#include "engine/render/PixelImage.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UITexture.h"
#include "progress/CaptureScreenShotStatic.h"
#include "progress/ShareScreenShotStatic.h"
#include "progress/SharedImage.h"
#include "progress/UIControllerFixture.h"
#include "progress/UI_Share.h"
#include "services/GameLinks.h"
#include "services/GameServiceManager.h"
#include "support/ScopedEnv.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are on disk, which the PNG comparisons depend on. A file
// that cannot be opened gives an empty string, not an error, so a missing picture shows up as a
// failed comparison later on.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Points the user's folders into the test's own folder and swaps the share sheet, clipboard and
// URL opener for recorders that append to the vectors below. A test then checks what would have
// left the game without touching the desktop.
class ShareTest : public UIControllerFixture {
protected:
    void SetUp() override {
        UIControllerFixture::SetUp();
        // Every folder of the user under the test's own folder.
        env.push_back(std::make_unique<ScopedEnv>("HOME", (tempDir() / "home").string()));
        env.push_back(std::make_unique<ScopedEnv>("XDG_CACHE_HOME", (tempDir() / "cache").string()));
        env.push_back(std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", (tempDir() / "config").string()));
        // The real caption table is loaded because the tests compare whole sentences; the other
        // two tables are given as empty JSON objects. The language is pinned next, so the
        // machine's own locale cannot change the captions.
        const auto captions = ReadBytes(fs::path(SKYHOP_SOURCE_DIR) / "content/tables/DT_QH_Caption.json");
        TableManager::Instance()->LoadTables(captions, "{}", "{}");
        Platform::SetLanguageOverride("en");
        // The file is read at the moment of sending because a later share overwrites the same
        // path. Keeping only the path would make two entries read back as the same, newer image.
        ShareSheet::SetHandler([this](const ShareRequest& r) {
            sent.push_back({r, ReadBytes(r.imagePath)});  // what the sheet gets, as it is then
            return true;
        });
        Clipboard::SetHandler([this](const std::string& text) {
            copied.push_back(text);
            return true;
        });
        UrlOpener::SetHandler([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    // The recorders capture this fixture, so they are removed before it is destroyed; otherwise a
    // later share would call into a dead object.
    void TearDown() override {
        ShareSheet::SetHandler(nullptr);
        Clipboard::SetHandler(nullptr);
        UrlOpener::SetHandler(nullptr);
        Platform::SetLanguageOverride("");
        UIControllerFixture::TearDown();
    }
    // Draws into an image of `w` × `h` pixels, as --offscreen does.
    void DrawOffscreen(int w, int h) {
        // The assertion ends only this helper, not the calling test. If no backend can be made,
        // the engine's renderer stays as it was and the test fails at this line.
        auto backend = CreateSdlRenderBackend("share", w, h, true);
        ASSERT_TRUE(backend);
        Engine::Get().SetRenderer(std::move(backend));
    }
    // ReadPng takes a path, so the bytes go through a temporary file, with the process id in its
    // name to keep parallel test processes apart. The stream is a temporary that closes at the end
    // of its statement, so the file is complete before it is read. Bytes that do not decode give
    // an empty image.
    static PixelImage Decode(const std::string& png) {
        const fs::path file = fs::temp_directory_path() / ("skyhop_decode_" + std::to_string(::getpid()) + ".png");
        std::ofstream(file, std::ios::binary) << png;
        std::optional<PixelImage> image = PixelImage::ReadPng(file.string());
        fs::remove(file);
        return image.value_or(PixelImage{});
    }

    struct Sent {
        ShareRequest request;
        std::string png;
    };
    // Held in the fixture so that the settings last through the whole test body and the base
    // tear-down.
    std::vector<std::unique_ptr<ScopedEnv>> env;
    // One entry for each call of the recording handler. It stays empty in ShareSheetTest, which
    // puts the real popup in the handler's place.
    std::vector<Sent> sent;
    std::vector<std::string> copied;
    std::vector<std::string> opened;
};

// Shares two differently coloured frames in turn and checks the timing, the path, the size and the
// pixels of what was sent.
TEST_F(ShareTest, TheScreenshotIsTheFrameAsDrawnAndASecondShareReplacesIt) {
    // A headless run draws nothing: there is no frame to share, and nothing is sent.
    CaptureScreenShotStatic::Capture(&CaptureScreenShotStatic::SendScrenShot);
    StepFrames(3);
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(fs::exists(SharedImage::Path()));

    DrawOffscreen(90, 160);
    // A plain clear colour fills the frame, so a single pixel is enough to tell which frame was
    // captured.
    const Color colours[] = {Color::FromRGBA8(250, 20, 10), Color::FromRGBA8(10, 30, 240)};
    for (const Color& colour : colours) {
        Engine::Get().clearColor = colour;
        // Counting from here lets both rounds use the same checks: in the first round the size is
        // 0, still 0 after one frame, and 1 after the second.
        const size_t before = sent.size();
        CaptureScreenShotStatic::Capture(&CaptureScreenShotStatic::SendScrenShot);
        StepFrames(1);
        EXPECT_TRUE(fs::exists(SharedImage::Path()));
        EXPECT_EQ(sent.size(), before) << "the share waits one frame after the file is written";
        StepFrames(1);
        ASSERT_EQ(sent.size(), before + 1);
    }
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].request.imagePath, (tempDir() / "cache" / "skyhop" / "shared_img.png").string());
    EXPECT_EQ(sent[1].request.imagePath, sent[0].request.imagePath);
    const PixelImage first = Decode(sent[0].png), second = Decode(sent[1].png);
    EXPECT_EQ(first.width, 90);  // the output's pixels, not the 720-wide canvas
    EXPECT_EQ(first.height, 160);
    // The centre of the 90 by 160 image.
    EXPECT_EQ(first.At(45, 80), (PixelImage::Rgb{250, 20, 10}));
    EXPECT_EQ(second.At(45, 80), (PixelImage::Rgb{10, 30, 240})) << "the second share sends the newer image";
    EXPECT_EQ(ReadBytes(SharedImage::Path()), sent[1].png) << "one file, overwritten";
    // Counting the folder's entries also catches a temporary or numbered file left beside the
    // shared one.
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(SharedImage::Path()).parent_path()),
                            fs::directory_iterator{}),
              1);
}

TEST_F(ShareTest, TheTextIsTheCaptionWithTheLastScoreAndTheStorePage) {
    // Taken from the service before the setting is changed below, so the first cases hold whatever
    // the default address is.
    const std::string link = GameServiceManager::StoreLink();
    struct Case {
        int32_t score;
        const char* caption;
        std::string text;
    };
    const Case cases[] = {
        {0, "share_0001", "I scored 0 points in Skyhop! Can you climb higher? " + link},
        {1234567, "share_0001", "I scored 1234567 points in Skyhop! Can you climb higher? " + link},
        {42, "share_0002", "Climb the sky with me in Skyhop! My last run: 42 points. " + link},
    };
    for (const Case& c : cases) {
        // The score is not passed to ShareText, which reads it from the saved progress; only the
        // caption key is an argument.
        DataManager::GetData().commonInfo.lastScore = c.score;
        EXPECT_EQ(SharedImage::ShareText(c.caption), c.text);
    }
    // The store page's address is the build's setting.
    PlayerPrefs::SetString(GameLinks::SettingKey(GameLink::StoreScheme), "https://store.example/");
    EXPECT_EQ(SharedImage::ShareText("share_0002"),
              "Climb the sky with me in Skyhop! My last run: 42 points. https://store.example/details?id=com.skyhop.game");
    // The Korean sentence puts the score in the middle and the link at the end, and a score of 0
    // is still written as a digit.
    Platform::SetLanguageOverride("ko");
    DataManager::GetData().commonInfo.lastScore = 0;
    EXPECT_EQ(SharedImage::ShareText("share_0001"),
              "Skyhop에서 0점을 기록했어요! 더 높이 오를 수 있나요? https://store.example/details?id=com.skyhop.game");
}

TEST_F(ShareTest, ThePromotionalPictureIsKoreanOnlyOnAKoreanSystem) {
    struct Case {
        const char* system;
        const char* picture;
    };
    // The first case carries a region and an encoding, which must not hide the language. Japanese
    // and the unknown "xx" both fall back to the English picture.
    const Case cases[] = {{"ko_KR.UTF-8", "share_image_kr"}, {"ja", "share_image_en"}, {"xx", "share_image_en"}};
    for (const Case& c : cases) {
        Platform::SetLanguageOverride(c.system);
        // Emptied for each case, so that the size check below counts this share alone.
        sent.clear();
        ShareScreenShotStatic::Capture(&ShareScreenShotStatic::SendScrenShot);
        StepFrames(2);
        ASSERT_EQ(sent.size(), 1u) << c.system;
        const auto picture = PixelImage::ReadPng(Paths::Content(std::string("textures/") + c.picture + ".png"));
        ASSERT_TRUE(picture) << c.picture;
        // Pixels are compared, not file bytes, so the shared file may be encoded differently from
        // the content file. No renderer is set in this test: the picture comes from the content
        // folder, not from a drawn frame.
        EXPECT_EQ(Decode(sent[0].png).rgb, picture->rgb) << c.system;
    }
}

// Sends the share to the real popup instead of the recorder and starts each test with that popup
// open over the lobby, showing a score of 77.
class ShareSheetTest : public ShareTest {
protected:
    void SetUp() override {
        ShareTest::SetUp();
        ShareSheet::SetHandler(&UI_Share::Present);
        // The screen manager has to exist before the share is made, since the popup is one of its
        // screens and is looked up through it afterwards.
        Boot();
        DataManager::GetData().commonInfo.lastScore = 77;
        ShareScreenShotStatic::Capture(&ShareScreenShotStatic::SendScrenShot);
        StepFrames(3);
        GameObject* o = ui->GetObject(PrefabName::UI_Share);
        sheet = o ? o->GetComponent<UI_Share>() : nullptr;
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // pointer without checking it.
        ASSERT_TRUE(sheet);
    }
    UI_Share* sheet = nullptr;
};

TEST_F(ShareSheetTest, ItShowsThePictureAndTheTextAndClosesBackToTheScreenBelow) {
    EXPECT_TRUE(Shows("UI_Share"));
    EXPECT_EQ(Stack(), (std::vector<std::string>{"UI_Main", "UI_Share"}));
    EXPECT_EQ(sheet->textLabel->text, UI_Share::request().text);
    EXPECT_NE(sheet->textLabel->text.find("77 points"), std::string::npos);
    ASSERT_NE(sheet->imageTexture->texture(), nullptr);
    EXPECT_FLOAT_EQ(sheet->imageTexture->size.y, UI_Share::kImageBox.y);  // a portrait picture fills the height
    // The picture is 720 by 1280, so at full box height its width is 0.5625 of that height.
    EXPECT_FLOAT_EQ(sheet->imageTexture->size.x, UI_Share::kImageBox.y * 720.0f / 1280.0f);
    // Shared again while it is up (a double press): the same sheet shows the newer share.
    DataManager::GetData().commonInfo.lastScore = 78;
    ShareScreenShotStatic::Capture(&ShareScreenShotStatic::SendScrenShot);
    StepFrames(3);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"UI_Main", "UI_Share"}));
    // The old sheet pointer is used on purpose: the new text has to appear in the same object, not
    // in a second popup.
    EXPECT_NE(sheet->textLabel->text.find("78 points"), std::string::npos);
    BackKey();
    EXPECT_FALSE(Shows("UI_Share"));
    EXPECT_EQ(Stack(), (std::vector<std::string>{"UI_Main"}));
    EXPECT_FALSE(ui->blurOn());
}

TEST_F(ShareSheetTest, CopySaveAndOpenActOnTheSharedPicture) {
    sheet->CopyText();
    EXPECT_EQ(copied, (std::vector<std::string>{UI_Share::request().text}));
    EXPECT_EQ(UI_AlertMessage::lastMessage, "Text copied to the clipboard.");

    // No pictures folder set: ~/Pictures, created; a second save never replaces the first.
    const fs::path pictures = tempDir() / "home" / "Pictures";
    // The number in the name is the first one free: 1 in the new folder, then 2 because 1 is
    // taken.
    EXPECT_EQ(sheet->SaveImage(), (pictures / "skyhop_share_1.png").string());
    // The message writes the home folder as "~", while SaveImage returns the full path.
    EXPECT_EQ(UI_AlertMessage::lastMessage, "Image saved to ~/Pictures/skyhop_share_1.png");
    EXPECT_EQ(sheet->SaveImage(), (pictures / "skyhop_share_2.png").string());
    EXPECT_EQ(ReadBytes(pictures / "skyhop_share_1.png"), ReadBytes(SharedImage::Path()));

    sheet->OpenImage();  // the saved copy, which later shares leave alone
    EXPECT_EQ(opened, (std::vector<std::string>{UrlOpener::FileUrl((pictures / "skyhop_share_2.png").string())}));

    // The last part needs the xdg-user-dir tool to look up the configured folder. The checks above
    // have already run when the test is skipped here.
    if (!Subprocess::Output({"xdg-user-dir", "PICTURES"})) GTEST_SKIP() << "xdg-user-dir is not installed";
    fs::create_directories(tempDir() / "config");
    std::ofstream(tempDir() / "config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    // Numbering depends on the folder, so it starts at 1 again in the new one.
    EXPECT_EQ(sheet->SaveImage(), (tempDir() / "home" / "Bilder" / "skyhop_share_1.png").string());
}

TEST_F(ShareSheetTest, FailedActionsSaySoAndLeaveThingsAsTheyWere) {
    Clipboard::SetHandler([](const std::string&) { return false; });
    sheet->CopyText();
    EXPECT_EQ(UI_AlertMessage::lastMessage, "The text could not be copied.");

    // The pictures folder cannot be made (a file stands in its place).
    fs::create_directories(tempDir() / "home");
    // A plain file with the folder's name makes creating the folder fail, whatever rights the test
    // runs with.
    std::ofstream(tempDir() / "home" / "Pictures") << "not a folder";
    EXPECT_EQ(sheet->SaveImage(), std::nullopt);
    EXPECT_EQ(UI_AlertMessage::lastMessage, "The image could not be saved.");

    UrlOpener::SetHandler(nullptr);  // the real opener: the shared file is gone, so nothing is opened
    // The save above failed, so there is no saved copy and OpenImage is left with the shared file,
    // which is removed here.
    fs::remove(SharedImage::Path());
    sheet->OpenImage();
    EXPECT_EQ(UI_AlertMessage::lastMessage, "The image could not be opened.");
}

}  // namespace
