// The controls' face and whether every caption of the window fits its control in it.
#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QtTest>

#include "app/language.h"
#include "app/tform1.h"
#include "app/window_font.h"
#include "platform/test_support.h"

using namespace tw::app;

class WindowFontTest : public QObject {
  Q_OBJECT

 private slots:
  // The layout checks run in English too (app/CMakeLists.txt: TALIWEN_TEST_LANGUAGE=en).
  void initTestCase() {
    if (qEnvironmentVariable("TALIWEN_TEST_LANGUAGE") == QStringLiteral("en")) QVERIFY(ApplyLanguage(tw::Language::English));
  }
  void classicFaceFromFontsWineElseTheSystemFace() {
    const QFont base = QApplication::font();
    const WindowFonts wine = ClassicWindowFonts(base);
    QVERIFY2(QFontInfo(wine.regular).family() == QStringLiteral("MS Sans Serif"), "install fonts-wine");
    QCOMPARE(QFontInfo(wine.regular).pixelSize(), 13);
    // On a scaled screen the bitmap face has no strike of the device size: outlines stand in.
    for (double scale : {1.25, 1.5, 2.0}) {
      const WindowFonts scaled = ClassicWindowFonts(base, QStringLiteral("/usr/share/wine/fonts/"), scale);
      QCOMPARE(QFontInfo(scaled.regular).family(), QStringLiteral("Tahoma"));
      QCOMPARE(QFontInfo(scaled.regular).pixelSize(), 11);
    }
    QCOMPARE(QFontInfo(wine.bold).family(), QStringLiteral("Tahoma"));
    QVERIFY(QFontInfo(wine.bold).bold());

    tw::testing::TempDir empty;
    const WindowFonts none = ClassicWindowFonts(base, QString::fromStdString(empty.path()));
    QCOMPARE(none.regular.family(), base.family());
    QCOMPARE(none.regular.pixelSize(), 11);
    QVERIFY(none.bold.bold());
  }

  // Run at 100 %, and again at 150 % and 200 % (QT_SCALE_FACTOR, as ctest does).
  void everyCaptionFitsItsControl() {
    TForm1 form;
    const bool scaled = form.devicePixelRatioF() != 1.0;
    QCOMPARE(QFontInfo(form.font()).family(), scaled ? QStringLiteral("Tahoma") : QStringLiteral("MS Sans Serif"));
    const QStyle* style = form.style();
    int checked = 0;
    for (QPushButton* b : form.findChildren<QPushButton*>()) {
      if (b->width() == 0) continue;  // Button1, never seen
      // A button's frame and its focus rectangle take two pixels on each side; the 19-pixel
      // wide " Светлее" reads downwards and its lines fill it, as they do in the classic face.
      const int room = b->width() < 30 ? b->width() : b->width() - 4;
      for (const QString& line : b->text().split(QLatin1Char('\n'))) {
        QVERIFY2(b->fontMetrics().horizontalAdvance(line.trimmed()) <= room, qPrintable(b->objectName() + line));
      }
      ++checked;
    }
    const int indicator = style->pixelMetric(QStyle::PM_IndicatorWidth) + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
    for (QAbstractButton* b : form.findChildren<QAbstractButton*>()) {
      if (!qobject_cast<QRadioButton*>(b) && !qobject_cast<QCheckBox*>(b)) continue;
      QVERIFY2(indicator + b->fontMetrics().horizontalAdvance(b->text()) <= b->width(), qPrintable(b->objectName()));
      ++checked;
    }
    QCOMPARE(checked, 8 + 4 + 1);  // the buttons with "Отмена" of the status area, the radio buttons, the box
    // The credit line and the domain name beside it share the bottom row of the window.
    auto* label1 = form.findChild<QLabel*>(QStringLiteral("Label1"));
    auto* label3 = form.findChild<QLabel*>(QStringLiteral("Label3"));
    QVERIFY(label1 && label3);
    QVERIFY(label1->x() + label1->fontMetrics().horizontalAdvance(label1->text()) < label3->x());
    QVERIFY(label3->x() + label3->fontMetrics().horizontalAdvance(label3->text()) <= 473);
  }

  // The pictures are drawn pixel for pixel: at 200 % every window pixel is a block of 2 x 2 of
  // the same colour, and at any scale the window keeps its size in window pixels.
  void picturesScaleByWholePixels() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const qreal dpr = form.devicePixelRatioF();
    QCOMPARE(form.width(), 473);
    QWidget* frame = form.findChild<QWidget*>(QStringLiteral("Image200"));
    QVERIFY(frame);
    const QImage shot = frame->grab().toImage();
    QCOMPARE(shot.width(), qRound(frame->width() * dpr));
    if (dpr != 2.0) return;
    int checked = 0;
    for (int y = 0; y + 1 < shot.height(); y += 2) {
      for (int x = 0; x + 1 < shot.width(); x += 2) {
        const QRgb c = shot.pixel(x, y);
        QVERIFY(shot.pixel(x + 1, y) == c && shot.pixel(x, y + 1) == c && shot.pixel(x + 1, y + 1) == c);
        ++checked;
      }
    }
    QVERIFY(checked > 1000);
  }
};

QTEST_MAIN(WindowFontTest)
#include "window_font_test.moc"
