#pragma once
// "Как на телефоне" (menu "Вид", F5): a window of its own beside the main one, showing the
// phone's screen drawn from the skin pair that "Сохранить" would write now, in the state its panel
// sets, with the notes on the description and the strip of all fourteen sprites of the sheet.
// The drawing is the core's (skin/player_view.h); this is only its Qt face.
#include <QImage>
#include <QWidget>

#include <functional>
#include <array>
#include <string>
#include <vector>

#include "raster/bitmap.h"
#include "skin/document.h"
#include "skin/player_view.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;
class QToolButton;

namespace tw::app {

class PlayerViewWindow : public QWidget {
  Q_OBJECT
 public:
  explicit PlayerViewWindow(QWidget* parent);

  // The pair the view draws from: the composed sheet and the description's lines.
  void SetPair(const Bitmap& sheet, const std::vector<std::string>& lines);
  // The document's pair, as "Сохранить" writes it, when the sheet is composed and the pair
  // differs from the one shown.
  void Follow(const Document& document);

  PlayerState State() const;
  void SetState(const PlayerState& state);
  int Zoom() const;

  // What is shown: the view at its zoom, the notes, the strip's marks.
  QLabel* view() const { return view_; }
  const QImage& viewImage() const { return shown_; }
  QStringList notes() const;
  QToolButton* stripButton(int sprite) const { return strip_[std::size_t(sprite)]; }
  const std::vector<StripPicture>& strip() const { return stripPictures_; }

 private:
  void BuildPanel();
  void Redraw();      // the view, after a change of state or pair
  void RedrawAll();   // the view, the notes and the strip, after a change of pair
  void ShowSprite(int sprite);  // a click on the strip sets the state that shows that sprite
  // A caption set now and again at every change of language.
  void Translated(std::function<void()> set);
  void changeEvent(QEvent* e) override;
  std::vector<std::function<void()>> captions_;

  Bitmap sheet_;
  std::vector<std::string> lines_;
  PlayerDescription description_;
  bool hasPair_ = false;
  QImage shown_;
  std::vector<StripPicture> stripPictures_;

  QLabel* view_ = nullptr;
  QLabel* legend_ = nullptr;
  QLabel* notes_ = nullptr;
  QLabel* marks_ = nullptr;
  QComboBox* zoom_ = nullptr;
  std::array<QRadioButton*, 7> play_{};       // as on the sheet, then the six states
  std::array<QRadioButton*, 5> highlight_{};  // none, Play, Stop, Back, Forward
  QCheckBox* shuffle_ = nullptr;
  QCheckBox* repeat_ = nullptr;
  QCheckBox* arrows_ = nullptr;
  QCheckBox* text_ = nullptr;
  QLineEdit* textValue_ = nullptr;
  QCheckBox* time_ = nullptr;
  QLineEdit* timeValue_ = nullptr;
  QCheckBox* progress_ = nullptr;
  QSlider* progressValue_ = nullptr;
  std::array<QToolButton*, kSpriteCount> strip_{};
  std::array<QLabel*, kSpriteCount> stripCaptions_{};
  bool settingState_ = false;
};

}  // namespace tw::app
