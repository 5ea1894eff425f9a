// TForm1: show and close handlers, the buttons, filling and reading the 33
// lists, and the store's life (created at show, freed at close).
#include "app/Unit1.h"

#include "app/FormLayout.h"
#include "common/MyFunc.h"
#include "platform/FileSys.h"

TForm1::TForm1(ui::Toolkit& toolkit, std::u16string exePath)
    : exePath_(std::move(exePath)), form_(toolkit.CreateForm(form_layout::MainForm(), *this)) {}

// The form goes first: it must not call back into a half-destroyed TForm1.
TForm1::~TForm1() { form_.reset(); }

int32_t& TForm1::Position(int k) {
  return k <= kColourListCount ? cl[static_cast<std::size_t>(k)]
                                            : tp[static_cast<std::size_t>(k - kColourListCount)];
}

SxfMapping TForm1::Mapping() const {
  SxfMapping m;
  m.cl = cl;
  m.tp = tp;
  return m;
}

void TForm1::FormShow() {
  AppPath = DirectoryOf(exePath_);
  DatFile = ChangeExtension(exePath_, u".dat");
  OpenDatFile();
  OKflag = false;
  if (ui::Label* m = form_->FindLabel(u"LabelM")) m->SetText(u"");
  FillLists();
  StoreStart();
}

void TForm1::FormClose() {
  ReadLists();
  StoreEnd();
  SaveDatFile();
}

void TForm1::OnClick(std::u16string_view buttonName) {
  if (buttonName == u"Button1") {
    Button1Click();
  } else if (buttonName == u"Button2") {
    Button2Click();
  } else if (buttonName == u"Button3") {
    Button3Click();
  }
}

void TForm1::Button1Click() {
  OKflag = true;
  form_->Close();
}

void TForm1::Button2Click() {
  OKflag = false;
  form_->Close();
}

void TForm1::FillLists() {
  for (int k = 1; k <= kListCount; ++k) {
    ui::ComboBox* list = form_->FindComboBox(form_layout::ListName(k));
    if (!list) continue;
    list->Clear();
    for (const std::u16string& entry : form_layout::ListEntries(k)) list->Add(entry);
    list->SetItemIndex(ListPosition(k, Position(k)));
  }
}

void TForm1::ReadLists() {
  for (int k = 1; k <= kListCount; ++k) {
    ui::ComboBox* list = form_->FindComboBox(form_layout::ListName(k));
    Position(k) = list ? list->ItemIndex() : -1;
  }
}

void TForm1::StoreStart() {
  Store = std::make_unique<TCadData>();
  selectionUnreadable_ = !MayConvert(LoadSelection(*Store, AppPath + std::u16string(kSelectionFileName)));
}

void TForm1::StoreEnd() {
  if (OKflag && Store && !selectionUnreadable_) {
    ui::Label* label = form_->FindLabel(u"LabelM");
    RunConversionPass(*Store, Mapping(), AppPath + std::u16string(kSelectionFileName),
                      [label](std::u16string_view text) {
                        if (!label) return;
                        label->SetText(text);
                        label->Repaint();
                      });
  }
  Store.reset();
}
