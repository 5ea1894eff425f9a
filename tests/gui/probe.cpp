// The Win32 widget backend under a scripted application: the dialog's own
// tables (main window and preview) built by the real toolkit, with an
// application that paints its pictures in colours that say what it last
// heard, and writes every event it hears to a log, one a line:
//
//   show NAME | close NAME | click BUTTON | change LIST | focus COMPONENT
//   picture NAME resized | wheel N X Y | drag DX DY X Y | double X Y | key K
//                      (X Y: the mouse from the picture's centre)
//   tasks N LIST       the tasks posted after LIST's change all ran, N of
//                      them, in order
//
// The driver (driver.cpp) works the window as a user would; the test script
// compares the log and the colours. What the application does:
//   - the rows' looks are filled with row k's colour Rgb(k * 7, 100, 200) as
//     big as each picture; row k's count reads "k 個", even rows are dimmed;
//     list 33 is disabled;
//   - Button4 presents the preview; its picture shows a bitmap 10 pixels
//     short of the size the picture tells each way, in the colour of the
//     last input (ColourOf below), drawn again whenever it is resized;
//   - a pick in a list starts a thread that posts 1000 tasks, which count
//     up in order; the last one writes the count and the list to the line
//     below the lists (LabelM) and the log;
//   - the main window's close closes the preview first.
//
// usage: r318_probe.exe LOG
#include <windows.h>
#include <shellapi.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/FormLayout.h"
#include "common/MyFunc.h"
#include "platform/ui/win32/Win32Toolkit.h"

namespace {

std::FILE* logFile = nullptr;

void Log(const std::string& line) {
  if (!logFile) return;
  std::fprintf(logFile, "%s\n", line.c_str());
  std::fflush(logFile);
}

std::string Ascii(std::u16string_view s) {
  std::string out;
  for (char16_t c : s) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

const char* KeyName(ui::PictureKey key) {
  switch (key) {
    case ui::PictureKey::None: return "none";
    case ui::PictureKey::Home: return "home";
    case ui::PictureKey::Plus: return "plus";
    case ui::PictureKey::Minus: return "minus";
    case ui::PictureKey::Left: return "left";
    case ui::PictureKey::Right: return "right";
    case ui::PictureKey::Up: return "up";
    case ui::PictureKey::Down: return "down";
  }
  return "?";
}

// The preview's colour after an input (packed r + g*256 + b*65536).
uint32_t ColourOf(const ui::PictureInput& in) {
  switch (in.type) {
    case ui::PictureInput::Type::Resized: return ui::Rgb(255, 0, 0);
    case ui::PictureInput::Type::Wheel: return ui::Rgb(0, 0, static_cast<uint32_t>(128 + 16 * in.wheel));
    case ui::PictureInput::Type::Drag:
      return ui::Rgb(0, static_cast<uint32_t>(128 + in.dx), static_cast<uint32_t>(128 + in.dy));
    case ui::PictureInput::Type::DoubleClick: return ui::Rgb(255, 255, 0);
    case ui::PictureInput::Type::Key:
      return ui::Rgb(static_cast<uint32_t>(16 * static_cast<int>(in.key)), 0, 0);
  }
  return 0;
}

ui::Bitmap Filled(int width, int height, uint32_t rgb) {
  ui::Bitmap b(width, height);
  std::fill(b.pixels.begin(), b.pixels.end(), ui::PixelOf(rgb));
  return b;
}

class Preview : public ui::FormEvents {
 public:
  std::unique_ptr<ui::Form> form;

  void Paint() {
    ui::Picture* p = form->FindPicture(form_layout::kPreviewPicture);
    p->SetBitmap(Filled(p->Width() - 10, p->Height() - 10, colour_));
  }
  void OnShow() override {
    Log("show preview");
    Paint();
  }
  void OnClose() override { Log("close preview"); }
  void OnClick(std::u16string_view name) override { Log("click " + Ascii(name)); }
  void OnFocus(std::u16string_view name) override { Log("focus " + Ascii(name)); }
  void OnPicture(std::u16string_view name, const ui::PictureInput& in) override {
    const ui::Picture* p = form->FindPicture(name);
    // The mouse from the picture's centre, where the driver puts it.
    std::string at = " ";
    at += std::to_string(in.x - p->Width() / 2);
    at += ' ';
    at += std::to_string(in.y - p->Height() / 2);
    std::string line = "picture " + Ascii(name) + " ";
    switch (in.type) {
      case ui::PictureInput::Type::Resized: line += "resized"; break;
      case ui::PictureInput::Type::Wheel: line += "wheel " + std::to_string(in.wheel) + at; break;
      case ui::PictureInput::Type::Drag:
        line += "drag " + std::to_string(in.dx) + " " + std::to_string(in.dy) + at;
        break;
      case ui::PictureInput::Type::DoubleClick: line += "double" + at; break;
      case ui::PictureInput::Type::Key: line += std::string("key ") + KeyName(in.key); break;
    }
    Log(line);
    if (in.type != ui::PictureInput::Type::Resized) colour_ = ColourOf(in);
    Paint();
  }

 private:
  uint32_t colour_ = ui::Rgb(255, 0, 0);
};

class Main : public ui::FormEvents {
 public:
  explicit Main(ui::Toolkit& toolkit) : form_(toolkit.CreateForm(form_layout::MainForm(), *this)) {
    preview_.form = form_->CreateOwnedForm(form_layout::PreviewForm(), preview_);
  }
  ~Main() override {
    if (worker_.joinable()) worker_.join();
  }
  Main(const Main&) = delete;
  Main& operator=(const Main&) = delete;

  void OnShow() override {
    Log("show main");
    for (int k = 1; k <= kListCount; ++k) {
      ui::Picture* look = form_->FindPicture(form_layout::LookName(k));
      look->SetBitmap(Filled(look->Width(), look->Height(), ui::Rgb(static_cast<uint32_t>(k * 7), 100, 200)));
      form_->FindLabel(form_layout::CountLabelName(k))->SetText(IntToStrS(k) + u" 個");
      form_->FindLabel(form_layout::NameLabelName(k))->SetDimmed(k % 2 == 0);
      form_->FindLabel(form_layout::CountLabelName(k))->SetDimmed(k % 2 == 0);
    }
    form_->SetEnabled(form_layout::ListName(kListCount), false);
  }
  void OnClose() override {
    preview_.form->Close();
    Log("close main");
  }
  void OnClick(std::u16string_view name) override {
    Log("click " + Ascii(name));
    if (name == form_layout::kPreviewButton) preview_.form->Present();
    if (name == u"Button1" || name == u"Button2") form_->Close();
  }
  void OnFocus(std::u16string_view name) override { Log("focus " + Ascii(name)); }
  void OnChange(std::u16string_view name) override {
    Log("change " + Ascii(name));
    if (worker_.joinable()) worker_.join();
    // Every task counts one up; out of order or lost, the count says so.
    worker_ = std::thread([this, list = std::u16string(name)] {
      for (int n = 1; n <= kTasks; ++n) {
        form_->Post([this, n, list] {
          if (ran_ + 1 != n) return;
          ran_ = n;
          if (n != kTasks) return;
          Log("tasks " + std::to_string(n) + " " + Ascii(list));
          form_->FindLabel(u"LabelM")->SetText(u"tasks " + IntToStrS(n) + u" " + list);
          ran_ = 0;
        });
      }
    });
  }
  void OnPicture(std::u16string_view name, const ui::PictureInput& in) override {
    Log("picture " + Ascii(name) + " type " + std::to_string(static_cast<int>(in.type)));
  }

 private:
  static constexpr int kTasks = 1000;
  std::unique_ptr<ui::Form> form_;
  Preview preview_;
  std::thread worker_;
  int ran_ = 0;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc > 1) logFile = _wfopen(argv[1], L"wb");
  ui::Win32Toolkit toolkit(instance, showCommand);
  Main app(toolkit);
  const int code = toolkit.Run();
  Log("end");
  return code;
}
