/*
 * Clicks the PNG button of a MatrixView in a real Tk window and checks what the user sees and what
 * reaches the disk. A test first gives the page its hooks, through answer_with or
 * set_export_hooks, then presses the button and compares the recorded dialog options, the recorded
 * message boxes and the files in the temporary folder. The hooks must be in place before the
 * click, since the results are checked right after it. The render hook decides the format: it
 * draws the real figure, or throws RasterLibraryMissing and so sends the export down the
 * PostScript path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "stakeholder_map/presentation/views.hpp"
#include "support/fake_ports.hpp"
#include "support/file_bytes.hpp"
#include "support/temp_dir.hpp"
#include "support/tk_fixture.hpp"

namespace {

using namespace stakeholder_map::presentation;
using namespace stakeholder_map::presentation::views;
namespace app = stakeholder_map::application;
namespace dom = stakeholder_map::domain;

// A file that is missing or cannot be opened gives an empty string, so it shows up as a failed
// size or content check, not as an exception.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The PNG button's command with the save dialog and, for the PostScript
// path, the raster library replaced; message boxes are real and are read and
// closed from a timer while they wait.
class MatrixExportTest : public sandikar_test::TkTest {
 protected:
  void SetUp() override {
    theme_.apply("terang");
    tk().call("wm", "geometry", ".", "1000x700+0+0");
    page_ = &BaseView::create<MatrixView>(".", service_, theme_);
    page_path_ = page_->path();
    tk().call("pack", page_->path(), "-fill", "both", "-expand", 1);
    // A Tk window that is not yet mapped reports a size of 1 by 1, and the scene is empty at that
    // size, so the page must be on screen before it is filled.
    pump_until([&] { return tk().call("winfo", "viewable", page_->canvas()).to_bool(); });
    page_->show({std::make_shared<dom::Stakeholder>(dom::StakeholderFields{.name = "Ani"})});
    // The default answer acts as a cancelled dialog; tests that want a file call answer_with
    // again.
    answer_with("");
  }

  // Sets both hooks afresh, so a test that replaces one of them has to do so after this call and
  // hand hooks_ to the page again.
  void answer_with(std::filesystem::path path) {
    hooks_.ask_save_path = [this, path](const SaveDialogOptions& options) {
      asked_.push_back(options);
      return path;
    };
    hooks_.render = [this](const FigureInput& input) {
      // The flag is read at each drawing, not when the hook is made, so a test may change it
      // before or after answer_with.
      if (!raster_library_) throw RasterLibraryMissing();
      return render_matrix_figure(input);
    };
    page_->set_export_hooks(hooks_);
  }

  // Presses the PNG button; a box it opens is read and closed.
  void press_png() {
    // The timer is started before the click because an open message box holds the click up until
    // something closes it.
    watch_ = tk().after(20, [this] { close_box_when_shown(); });
    // The result is used as one widget path, so row 0 of the page must hold a single widget.
    const std::string header = tk().call("grid", "slaves", page_->path(), "-row", 0).str();
    const auto buttons = tk().call("pack", "slaves", header + ".actions").to_strings();
    click(buttons.at(1));
  }
  // Looks every 20 ms for a message box among the page's children. It stops after closing one, so
  // a press handles at most one box.
  void close_box_when_shown() {
    // Tk reports an error when asked for the children of a destroyed window, and one test destroys
    // the page during the export.
    if (!tk().exists(page_path_)) return;
    for (const auto& child : tk().call("winfo", "children", page_path_).to_strings()) {
      const std::string title = child + ".body.title";
      if (!tk().exists(title) || !tk().call("winfo", "viewable", child).to_bool()) continue;
      // The texts are read before Return is sent, since closing the box may take its labels away.
      boxes_.push_back({cget(title, "-text"), cget(child + ".body.message", "-text")});
      tk().call("event", "generate", child, "<KeyPress>", "-keysym", "Return");
      return;
    }
    watch_ = tk().after(20, [this] { close_box_when_shown(); });
  }

  struct Box {
    std::string title, message;
  };

  ThemeManager theme_{tk()};
  app::ProjectService service_{std::make_shared<sandikar_test::FakeProjectRepository>()};
  MatrixView* page_ = nullptr;
  // Kept apart from page_ so that tests can still ask about the widget after it has been
  // destroyed.
  std::string page_path_;
  MatrixView::ExportHooks hooks_;
  bool raster_library_ = true;
  std::vector<SaveDialogOptions> asked_;
  std::vector<Box> boxes_;
  tk::Handle watch_;
  sandikar_test::TempDir dir_;
};

TEST_F(MatrixExportTest, SavesThePngAndSaysWhere) {
  const auto target = dir_ / "matriks.jpg";  // PNG data whatever the name
  answer_with(target);
  press_png();
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(asked_[0], (SaveDialogOptions{"Unduh Matriks sebagai PNG", ".png",
                                          "matriks_power_interest.png", "Gambar PNG", "*.png"}));
  const std::string png = read_file(target);
  // 24 bytes reach to the end of the width and height in a PNG header; the letters PNG follow one
  // non-text byte.
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].title, "Berhasil");
  EXPECT_EQ(boxes_[0].message, "Matriks disimpan ke:\n" + target.string());
  // The only name in the folder is the chosen one: no .png was appended and no temporary file
  // stayed behind.
  EXPECT_EQ(sandikar_test::names_in(dir_.path()), std::vector<std::string>{"matriks.jpg"});
}

TEST_F(MatrixExportTest, CancelWritesNothingAndSaysNothing) {
  press_png();
  // 100 ms lets the 20 ms timer look several times, so a late box would still be caught.
  pump_for(100);
  EXPECT_EQ(asked_.size(), 1u);
  EXPECT_TRUE(boxes_.empty());
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

TEST_F(MatrixExportTest, UnwritableFolderShowsTheErrorAndLeavesNoFile) {
  // A plain file stands where a folder is needed, which fails for every user, even one whom
  // permission bits do not stop. The stream closes at the end of this statement, so the text is on
  // disk before the export.
  std::ofstream(dir_ / "berkas") << "bukan folder";
  answer_with(dir_ / "berkas" / "matriks.png");
  press_png();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].title, "Gagal menyimpan");
  EXPECT_NE(boxes_[0].message.find("Not a directory"), std::string::npos) << boxes_[0].message;
  EXPECT_EQ(read_file(dir_ / "berkas"), "bukan folder");
}

TEST_F(MatrixExportTest, WithoutRasterLibraryTheCanvasIsSavedAsPostScript) {
  raster_library_ = false;
  const auto target = dir_ / "matriks.eps";
  answer_with(target);
  // The report path has no PostScript substitute: without the library it yields no bytes at all.
  EXPECT_EQ(page_->render_matrix_png_bytes(), std::nullopt);
  press_png();
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(asked_[0], (SaveDialogOptions{"Unduh Matriks", ".eps", "matriks_power_interest.eps",
                                          "Encapsulated PostScript", "*.eps"}));
  const std::string eps = read_file(target);
  EXPECT_EQ(eps.substr(0, 10), "%!PS-Adobe");
  // The name is found as readable text, which shows that the drawn canvas was saved and not an
  // empty one.
  EXPECT_NE(eps.find("Ani"), std::string::npos);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].title, "Berhasil");
}

TEST_F(MatrixExportTest, RunningOutOfMemoryWhileDrawingIsReported) {
  answer_with(dir_ / "matriks.png");
  hooks_.render = [](const FigureInput&) -> FigureImage { throw std::bad_alloc(); };
  page_->set_export_hooks(hooks_);
  press_png();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].title, "Gagal menyimpan");
  EXPECT_EQ(boxes_[0].message, "Memori tidak cukup untuk menyelesaikan perintah ini.");
  EXPECT_TRUE(asked_.empty());  // drawn before the file is asked for
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

TEST_F(MatrixExportTest, PostScriptThatCannotBeWrittenIsReportedNotClaimed) {
  raster_library_ = false;
  answer_with(dir_ / "tidak-ada" / "matriks.eps");
  press_png();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].title, "Gagal menyimpan");
  // The missing parent folder must not be created as a side effect.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "tidak-ada"));
}

TEST_F(MatrixExportTest, PageClosedWhileTheDialogWaitsWritesNothing) {
  const auto target = dir_ / "matriks.png";
  // Destroys the page from inside the dialog, so the export resumes with its widget gone and has
  // to notice that before writing or opening a box.
  hooks_.ask_save_path = [&](const SaveDialogOptions&) {
    tk().call("destroy", page_path_);
    return target;
  };
  page_->set_export_hooks(hooks_);
  press_png();
  pump_for(100);
  EXPECT_FALSE(tk().exists(page_path_));
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(MatrixExportTest, PngBytesForTheReportAreTheFullSizeFigure) {
  const auto png = page_->render_matrix_png_bytes();
  ASSERT_TRUE(png);
  ASSERT_GT(png->size(), 24u);
  const auto be32 = [&](std::size_t at) {
    // PNG stores numbers with the highest byte first: 0, 0, 6, 64 gives 6 * 256 + 64 = 1600. The
    // width starts at byte 16 and the height at byte 20.
    return ((*png)[at] << 24) | ((*png)[at + 1] << 16) | ((*png)[at + 2] << 8) | (*png)[at + 3];
  };
  EXPECT_EQ(be32(16), 1600);
  EXPECT_EQ(be32(20), 1000);
}

}  // namespace
