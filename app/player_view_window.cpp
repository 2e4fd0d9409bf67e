/*
 * Builds a window that shows a phone player screen drawn from a sheet and its description lines,
 * beside a panel that picks the state to draw and a strip of the sheet's sprites. A new pair comes
 * in through Follow or SetPair, which store it and redraw everything, while a change on the panel
 * redraws the view alone. The widgets themselves hold the state: State reads it from them, and
 * SetState writes it back with their signals muted. Nothing is drawn before the first pair
 * arrives, so the panel can be built in any state.
 */
#include "app/player_view_window.h"
#include "platform/i18n.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "app/image_control.h"
#include "app/tform1.h"
#include "raster/draw.h"
#include "export/description.h"

namespace tw::app {

namespace {

const char kTitle[] = QT_TRANSLATE_NOOP("tw::app::PlayerViewWindow", "Как на телефоне");
const char kSampleTrack[] = QT_TRANSLATE_NOOP("tw::app::PlayerViewWindow", "Исполнитель - Песня");
const char kSampleTime[] = "1:23";
constexpr int kThumbnailScale = 2;  // the strip shows the screen at half its size

}  // namespace

PlayerViewWindow::PlayerViewWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("PlayerView"));
  Translated([this] { setWindowTitle(tr(kTitle)); });
  if (parent) setFont(parent->font());
  BuildPanel();
}

// The widgets are wired while the window is still half built. A signal that fires here ends in
// Redraw, which returns at once because hasPair_ is still false; otherwise it would read controls
// that do not exist yet.
void PlayerViewWindow::BuildPanel() {
  auto* top = new QHBoxLayout;
  view_ = new QLabel;
  view_->setObjectName(QStringLiteral("PlayerViewScreen"));
  view_->setAlignment(Qt::AlignCenter);
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("PlayerViewScroll"));
  scroll->setWidget(view_);
  scroll->setAlignment(Qt::AlignCenter);
  // Room for the 2:1 screen, 352 by 288, with 8 pixels over for the frame. Larger zooms scroll.
  scroll->setMinimumSize(176 * 2 + 8, 144 * 2 + 8);
  top->addWidget(scroll, 1);

  auto* panel = new QVBoxLayout;
  // Captions are sources: the window's (tr) or the core's (Tr, the sprites' names).
  auto radios = [this](const char* title, const std::vector<std::function<QString()>>& captions, auto& buttons) {
    // Fills `buttons` in caption order, so a button's index is the value that State and SetState
    // work with. The array has to be at least as long as `captions`, since nothing here checks it.
    auto* box = new QGroupBox;
    Translated([box, title] { box->setTitle(tr(title)); });
    auto* layout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    for (std::size_t i = 0; i < captions.size(); ++i) {
      auto* r = new QRadioButton;
      // The caption function is copied into the closure because `captions` is gone once the box is
      // built, while the closure runs again at each change of language.
      Translated([r, caption = captions[i]] { r->setText(caption()); });
      buttons[i] = r;
      group->addButton(r, int(i));
      layout->addWidget(r);
      // Choosing a radio button toggles two of them, the old one off and the new one on. Testing
      // `on` leaves one redraw per choice.
      connect(r, &QRadioButton::toggled, this, [this](bool on) {
        if (on && !settingState_) Redraw();
      });
    }
    buttons[0]->setChecked(true);
    return box;
  };
  // Both helpers return a function rather than a text: `window` looks its source up again in the
  // current language at each call, `same` gives the same Latin-1 text in every language.
  auto window = [](const char* source) { return [source] { return tr(source); }; };
  auto same = [](const char* text) { return [text] { return QString::fromLatin1(text); }; };
  std::vector<std::function<QString()>> playCaptions{window(QT_TR_NOOP("как в игровом поле"))};
  // The resting look takes index 0, so sprite n sits at index n + 1; State and SetState shift by
  // one to match.
  for (int n = 0; n < 6; ++n) playCaptions.push_back([n] { return QString::fromStdString(Tr("tw", InfoOf(Sprite(n)).caption)); });
  auto* playBox = radios(QT_TR_NOOP("Кнопка Play (staterect)"), playCaptions, play_);
  auto* lightBox = radios(QT_TR_NOOP("Подсвеченная кнопка"), {window(QT_TR_NOOP("нет")), same("Play (highlightright)"),
                                                   same("Stop (buttonleft)"), same("Back (seekleft)"),
                                                   same("Forward (seekright)")},
                          highlight_);
  auto* row = new QHBoxLayout;
  row->addWidget(playBox);
  row->addWidget(lightBox);
  panel->addLayout(row);

  auto* marks = new QGroupBox;
  Translated([marks] { marks->setTitle(tr("Отметки, текст, прогресс")); });
  auto* grid = new QGridLayout(marks);
  auto check = [this](const char* caption) {
    auto* c = new QCheckBox;
    Translated([c, caption] { c->setText(tr(caption)); });
    connect(c, &QCheckBox::toggled, this, [this] {
      if (!settingState_) Redraw();
    });
    return c;
  };
  shuffle_ = check("Shuffle");
  repeat_ = check("Repeat");
  arrows_ = check(QT_TR_NOOP("Стрелки списка"));
  text_ = check(QT_TR_NOOP("Название песни"));
  time_ = check(QT_TR_NOOP("Время"));
  progress_ = check(QT_TR_NOOP("Прогресс"));
  textValue_ = new QLineEdit;
  // The sample name follows the language until the user writes one of their own.
  Translated([this, shown = std::make_shared<QString>()] {
    // `shown` holds the sample last put in the field. Both are empty on the first run, so the
    // sample goes in; later runs replace the text only while it still equals that sample. The
    // shared pointer lets the stored closure carry the value from one run to the next.
    if (textValue_->text() == *shown) textValue_->setText(*shown = tr(kSampleTrack));
  });
  timeValue_ = new QLineEdit(QString::fromUtf8(kSampleTime));
  timeValue_->setMaxLength(6);
  progressValue_ = new QSlider(Qt::Horizontal);
  progressValue_->setRange(0, 100);
  progressValue_->setValue(40);
  for (QLineEdit* e : {textValue_, timeValue_}) {
    connect(e, &QLineEdit::textChanged, this, [this] {
      if (!settingState_) Redraw();
    });
  }
  connect(progressValue_, &QSlider::valueChanged, this, [this] {
    if (!settingState_) Redraw();
  });
  grid->addWidget(shuffle_, 0, 0);
  grid->addWidget(repeat_, 0, 1);
  grid->addWidget(arrows_, 1, 0, 1, 2);
  grid->addWidget(text_, 2, 0);
  grid->addWidget(textValue_, 2, 1);
  grid->addWidget(time_, 3, 0);
  grid->addWidget(timeValue_, 3, 1);
  grid->addWidget(progress_, 4, 0);
  grid->addWidget(progressValue_, 4, 1);
  panel->addWidget(marks);

  auto* zoomRow = new QHBoxLayout;
  auto* zoomLabel = new QLabel;
  Translated([zoomLabel] { zoomLabel->setText(tr("&Масштаб:")); });
  zoom_ = new QComboBox;
  zoom_->setObjectName(QStringLiteral("PlayerViewZoom"));
  // The item's data is the zoom itself, which Zoom reads back, so the label can change without
  // touching the drawing.
  for (int z = 1; z <= 4; ++z) zoom_->addItem(QString::number(z * 100) + QStringLiteral(" %"), z);
  // Starts at 200 %. Set before the signal is connected, so it causes no redraw.
  zoom_->setCurrentIndex(1);
  zoomLabel->setBuddy(zoom_);
  connect(zoom_, &QComboBox::currentIndexChanged, this, [this] { Redraw(); });
  zoomRow->addWidget(zoomLabel);
  zoomRow->addWidget(zoom_);
  zoomRow->addStretch(1);
  panel->addLayout(zoomRow);
  panel->addStretch(1);
  top->addLayout(panel);

  legend_ = new QLabel;
  Translated([this] { legend_->setText(QString::fromStdString(Tr("tw", kPlayerViewLegend))); });
  legend_->setObjectName(QStringLiteral("PlayerViewLegend"));
  legend_->setWordWrap(true);
  notes_ = new QLabel;
  notes_->setObjectName(QStringLiteral("PlayerViewNotes"));
  notes_->setWordWrap(true);
  notes_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* stripBox = new QGroupBox;
  Translated([stripBox] { stripBox->setTitle(tr("Все картинки листа на своих местах")); });
  auto* stripGrid = new QGridLayout(stripBox);
  for (int i = 0; i < kSpriteCount; ++i) {
    const QString caption = QString::fromStdString(Tr("tw", InfoOf(Sprite(i)).caption));
    auto* b = new QToolButton;
    b->setObjectName(QStringLiteral("PlayerViewStrip%1").arg(i));
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setText(caption);
    b->setIconSize(QSize(176 / kThumbnailScale, 144 / kThumbnailScale));
    connect(b, &QToolButton::clicked, this, [this, i] { ShowSprite(i); });
    strip_[std::size_t(i)] = b;
    auto* label = new QLabel(caption);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setBuddy(b);
    stripCaptions_[std::size_t(i)] = label;
    auto* cell = new QVBoxLayout;
    cell->setSpacing(1);
    cell->addWidget(b, 0, Qt::AlignHCenter);
    cell->addWidget(label);
    // Seven to a row: sprite 9 goes to row 1, column 2. The marks line below takes row 2, so more
    // than fourteen sprites would run into it.
    stripGrid->addLayout(cell, i / 7, i % 7);
  }
  marks_ = new QLabel;
  marks_->setObjectName(QStringLiteral("PlayerViewMarks"));
  marks_->setWordWrap(true);
  stripGrid->addWidget(marks_, 2, 0, 1, 7);

  // The texts wrap to the width the view, the panel and the strip take; they never widen it.
  for (QLabel* l : {legend_, notes_, marks_}) l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

  auto* all = new QVBoxLayout(this);
  all->addLayout(top, 1);
  all->addWidget(legend_);
  all->addWidget(notes_);
  all->addWidget(stripBox);
}

// Runs `set` at once and keeps it for each later change of language. The closures hold bare widget
// pointers, so a widget captured by one must live as long as the window.
void PlayerViewWindow::Translated(std::function<void()> set) {
  set();
  captions_.push_back(std::move(set));
}

void PlayerViewWindow::changeEvent(QEvent* e) {
  if (e->type() == QEvent::LanguageChange) {
    for (const auto& set : captions_) set();
    // The notes, the marks and the strip's captions are the core's texts, made again.
    if (hasPair_) {
      // The stored lines are read again, not just redrawn, so that texts made while reading them
      // come out in the new language.
      description_ = ReadPlayerDescription(lines_);
      RedrawAll();
    }
  }
  QWidget::changeEvent(e);
}

void PlayerViewWindow::SetPair(const Bitmap& sheet, const std::vector<std::string>& lines) {
  sheet_ = sheet;
  lines_ = lines;
  description_ = ReadPlayerDescription(lines);
  // Must be set before RedrawAll, since Redraw does nothing without it.
  hasPair_ = true;
  RedrawAll();
}

void PlayerViewWindow::Follow(const Document& document) {
  if (!document.sheetComposed || !document.sheet.HasPicture()) return;
  // The pair "Сохранить" writes: the composed sheet and the description of the state.
  std::vector<std::string> lines = SkinDescriptionLines(document.state);
  // An unchanged pair is left alone, which spares redrawing the view and the whole strip. The
  // sheet and the lines are both compared, as either can change without the other.
  if (hasPair_ && document.sheet.Picture() == sheet_ && lines == lines_) return;
  SetPair(document.sheet.Picture(), lines);
}

PlayerState PlayerViewWindow::State() const {
  PlayerState s;
  // Starts at 1: with button 0 checked, `play` stays unset, which means the look found on the
  // sheet.
  for (int n = 1; n < 7; ++n) {
    if (play_[std::size_t(n)]->isChecked()) s.play = n - 1;
  }
  for (int h = 0; h < 5; ++h) {
    if (highlight_[std::size_t(h)]->isChecked()) s.highlight = h;
  }
  s.shuffle = shuffle_->isChecked();
  s.repeat = repeat_->isChecked();
  s.arrows = arrows_->isChecked();
  // An unchecked box leaves the value unset, while a checked box over an empty field gives an
  // empty string; the two are different states.
  if (text_->isChecked()) s.text = textValue_->text().toStdString();
  if (time_->isChecked()) s.time = timeValue_->text().toStdString();
  if (progress_->isChecked()) s.progress = progressValue_->value() / 100.0;
  return s;
}

void PlayerViewWindow::SetState(const PlayerState& s) {
  // Each setter below may emit a signal that would redraw a half-applied state. The flag holds
  // those back, and the single Redraw at the end draws the finished one.
  settingState_ = true;
  play_[std::size_t(s.play ? *s.play + 1 : 0)]->setChecked(true);
  highlight_[std::size_t(s.highlight)]->setChecked(true);
  shuffle_->setChecked(s.shuffle);
  repeat_->setChecked(s.repeat);
  arrows_->setChecked(s.arrows);
  text_->setChecked(s.text.has_value());
  // An unset value only clears its checkbox; the field keeps its text for when the box is checked
  // again.
  if (s.text) textValue_->setText(QString::fromStdString(*s.text));
  time_->setChecked(s.time.has_value());
  if (s.time) timeValue_->setText(QString::fromStdString(*s.time));
  progress_->setChecked(s.progress.has_value());
  // Adding 0.5 rounds to the nearest percent, where plain truncation could lose one: 0.29 * 100
  // comes out just under 29 in floating point and would become 28.
  if (s.progress) progressValue_->setValue(int(*s.progress * 100 + 0.5));
  settingState_ = false;
  Redraw();
}

int PlayerViewWindow::Zoom() const { return zoom_->currentData().toInt(); }

QStringList PlayerViewWindow::notes() const {
  QStringList n;
  // Checked afresh from the current pair and returned as plain text, without the HTML that the
  // notes label gets.
  for (const std::string& s : CheckPlayerDescription(sheet_, description_)) n << QString::fromStdString(s);
  return n;
}

void PlayerViewWindow::Redraw() {
  if (!hasPair_) return;
  try {
    shown_ = ToQImage(DrawPlayerView(sheet_, description_, State(), Zoom()));
  } catch (const std::exception& e) {
    // A pair that cannot be drawn (a line missing) says why where the view would be.
    shown_ = QImage();
    view_->setPixmap(QPixmap());
    view_->setText(QString::fromUtf8(e.what()));
    // The scroll area does not resize its widget, so the label has to be given its new size here,
    // as it is after a successful drawing.
    view_->adjustSize();
    return;
  }
  view_->setPixmap(QPixmap::fromImage(shown_));
  view_->resize(shown_.size());
}

void PlayerViewWindow::RedrawAll() {
  Redraw();
  QString notes;
  try {
    const std::vector<std::string> found = CheckPlayerDescription(sheet_, description_);
    if (found.empty()) {
      notes = tr("Замечаний к описанию нет.");
    } else {
      notes = QStringLiteral("<b>") + tr("Замечания к описанию:") + QStringLiteral("</b>");
      for (const std::string& s : found) notes += QStringLiteral("<br>• ") + QString::fromStdString(s).toHtmlEscaped();
    }
    stripPictures_ = DrawSpriteStrip(sheet_, description_);
  } catch (const std::exception& e) {
    // The message replaces any notes already gathered, and the emptied strip makes the loop below
    // clear each button's icon.
    notes = QString::fromUtf8(e.what()).toHtmlEscaped();
    stripPictures_.clear();
  }
  notes_->setText(notes);

  QString marks;
  for (int i = 0; i < kSpriteCount; ++i) {
    QToolButton* b = strip_[std::size_t(i)];
    const QString caption = QString::fromStdString(Tr("tw", InfoOf(Sprite(i)).caption));
    if (std::size_t(i) >= stripPictures_.size()) {
      b->setIcon(QIcon());
      stripCaptions_[std::size_t(i)]->setText(caption);
      continue;
    }
    const StripPicture& p = stripPictures_[std::size_t(i)];
    // Shrinks the 176 by 144 screen to 88 by 72, the icon size set in BuildPanel.
    Bitmap small(176 / kThumbnailScale, 144 / kThumbnailScale);
    StretchDraw(small, RectAt(0, 0, small.Width(), small.Height()), p.picture);
    b->setIcon(QIcon(QPixmap::fromImage(ToQImage(small))));
    const bool marked = !p.marks.empty();
    // The button shows only its icon; this text reaches the eye through the caption label below
    // it, which copies it.
    b->setText(marked ? QStringLiteral("⚠ ") + caption : caption);
    stripCaptions_[std::size_t(i)]->setText(b->text());
    // One frame for all, so a marked picture differs by its colour alone.
    b->setStyleSheet(marked ? QStringLiteral("QToolButton { border: 2px solid #c00000; padding: 2px; }")
                            : QStringLiteral("QToolButton { border: 2px solid palette(mid); padding: 2px; }"));
    QString tip = caption;
    // Each mark goes to two places: the tooltip as plain text on its own line, and the list under
    // the strip as escaped HTML, since that label is given markup.
    for (const std::string& m : p.marks) {
      tip += QStringLiteral("\n") + QString::fromStdString(m);
      marks += (marks.isEmpty() ? QString() : QStringLiteral("<br>")) + QStringLiteral("⚠ ") + caption.toHtmlEscaped() +
               QStringLiteral(": ") + QString::fromStdString(m).toHtmlEscaped();
    }
    b->setToolTip(tip);
  }
  marks_->setText(marks.isEmpty() ? tr("Все картинки вырезаны из игрового поля.")
                                  : QStringLiteral("<b>") + tr("Вырезаны не из игрового поля:") + QStringLiteral("</b><br>") + marks);
}

void PlayerViewWindow::ShowSprite(int sprite) {
  // Starts from the panel's state so that the song name, time and progress stay as they are; only
  // the buttons and marks are reset.
  PlayerState s = State();
  s.play.reset();
  s.highlight = 0;
  s.shuffle = s.repeat = s.arrows = false;
  const Sprite sp = Sprite(sprite);
  if (sp <= Sprite::PauseRed) s.play = sprite;
  // Relies on the enum's order: the play looks come first, and the four highlights stand together
  // in the panel's order. PlayHighlight gives 1 and ForwardHighlight 4, as 0 means none.
  if (sp >= Sprite::PlayHighlight && sp <= Sprite::ForwardHighlight) s.highlight = sprite - int(Sprite::PlayHighlight) + 1;
  s.shuffle = sp == Sprite::Shuffle;
  s.repeat = sp == Sprite::Repeat;
  s.arrows = sp == Sprite::ListUp || sp == Sprite::ListDown;
  SetState(s);
}

// ----- The main window's side: the menu's command and the view following every composition.

void TForm1::PlayerViewClick() {
  // Created on first use and then kept, so the panel's settings survive closing and reopening; the
  // form owns it as its parent. Follow runs before show, so the window opens with the current pair
  // already drawn.
  if (!playerView_) playerView_ = new PlayerViewWindow(this);
  playerView_->Follow(document_);
  playerView_->show();
  playerView_->raise();
  playerView_->activateWindow();
}

}  // namespace tw::app
