// The window in each language it has a catalogue for, headless: every caption translated, whole in
// its box (wrapped where the layout's room ends) and clear of every other component, all inside the
// window; the language chosen from the desktop's list; and the window's own captions where no
// catalogue is taken.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>

#include <iostream>
#include <string>
#include <vector>

#include "tests/support/FormUnderTest.h"
#include "window/Translations.h"

using namespace Affine;

namespace {

// Each caption's label and its text in the window's own language (the catalogues' source).
const std::pair<const char*, const char*> Captions[] = {
    {"Label2", "アフィン変換のパラメータ"}, {"Label3", "平行移動"}, {"Label6", "回転角度(度)"}, {"Label7", "拡大率"},
    {"Label8", "左の図で枠に囲まれた範囲の画像を、上で指定したパラメータで変換したもの"}};

// Where a caption's text does not fit its box: wider than it on one line or, wrapped, with lines
// wider than it or more of them than its height holds, as Qt lays them out.
std::string CutText(const QLabel& Label)
{
    const QRect Box = Label.contentsRect();
    const QFontMetrics Metrics(Label.font());
    const int Width = Label.wordWrap()
                          ? Metrics.boundingRect(QRect(0, 0, Box.width(), 10000), Qt::TextWordWrap, Label.text()).width()
                          : Metrics.horizontalAdvance(Label.text());
    const int Height = Label.wordWrap() ? Label.heightForWidth(Label.width()) : Label.height();
    if (Width <= Box.width() && Height <= Label.height())
        return {};
    return Label.objectName().toStdString() + " needs " + std::to_string(Width) + " x " + std::to_string(Height) +
           ", has " + std::to_string(Box.width()) + " x " + std::to_string(Label.height());
}

// Whether each caption shows in the face the layout asks for or one with its metrics, which the
// room is made for (Wine, say, lends other faces, wider than the layout's).
bool HasTheLayoutsFaces(const TFormUnderTest& Form)
{
    for (const auto& [Name, Source] : Captions) {
        const QFont Font = Form.Find<QLabel>(Name)->font();
        const QStringList Faces = QStringList{Font.family()} + QFont::substitutes(Font.family());
        if (!Faces.contains(QFontInfo(Font).family(), Qt::CaseInsensitive))
            return false;
    }
    return true;
}

void ExpectWholeAndClear(const TFormUnderTest& Form)
{
    const QList<QWidget*> Shown = [&] {
        QList<QWidget*> List;
        for (QWidget* W : Form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!W->isHidden())
                List << W;
        return List;
    }();
    for (const auto& [Name, Source] : Captions)
        EXPECT_EQ(CutText(*Form.Find<QLabel>(Name)), "");
    for (QWidget* W : Shown) {
        EXPECT_TRUE(Form.rect().contains(W->geometry())) << W->objectName().toStdString() << " outside the window";
        for (QWidget* Other : Shown) {
            if (W < Other) {
                EXPECT_FALSE(W->geometry().intersects(Other->geometry()))
                    << W->objectName().toStdString() << " over " << Other->objectName().toStdString();
            }
        }
    }
}

class TranslatedWindowTest : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override { ASSERT_TRUE(InstallTranslation(*qApp, QString::fromStdString(GetParam()))); }
    void TearDown() override { InstallTranslation(*qApp, QString()); }
};

TEST_P(TranslatedWindowTest, EveryCaptionTranslatedWholeAndClearOfTheRest)
{
    TFormUnderTest Form;
    for (const auto& [Name, Source] : Captions) {
        const QLabel* Label = Form.Find<QLabel>(Name);
        EXPECT_EQ(Label->text(), QCoreApplication::translate("TForm1", Source)) << Name;
        EXPECT_NE(Label->text(), QString::fromUtf8(Source)) << Name << " is left untranslated";
        EXPECT_EQ(Label->font().family(), Form.font().family()) << Name << " is not in the window's Latin face";
    }
    if (HasTheLayoutsFaces(Form))
        ExpectWholeAndClear(Form);
    else
        std::cout << "the room is not checked: the window's Latin face shows as "
                  << QFontInfo(Form.font()).family().toStdString() << "\n";
}

// The languages of the catalogues in the source (window/translations/, named by the build), as
// words: the program's own list is in its resources, which are not there yet while the tests are
// being registered.
std::vector<std::string> Languages()
{
    std::vector<std::string> Names;
    for (const QString& Language : QStringLiteral(AFFINE_CATALOGUES).split(QLatin1Char(',')))
        Names.push_back(Language.toStdString());
    return Names;
}

std::string LanguageName(const testing::TestParamInfo<std::string>& Info) { return Info.param; }

INSTANTIATE_TEST_SUITE_P(Catalogues, TranslatedWindowTest, testing::ValuesIn(Languages()), LanguageName);

TEST(CataloguesTest, EveryCatalogueIsCompiledIn)
{
    QStringList Compiled = CatalogueLanguages();
    Compiled.sort();
    EXPECT_EQ(Compiled.join(QLatin1Char(',')).toStdString(), AFFINE_CATALOGUES);
    EXPECT_GE(Compiled.size(), 4);  // English, German, French and Spanish at least
}

TEST(CataloguesTest, TheWindowsOwnCaptionsWithoutACatalogue)
{
    ASSERT_FALSE(CaptionsTranslated());
    TFormUnderTest Form;
    for (const auto& [Name, Source] : Captions)
        EXPECT_EQ(Form.Find<QLabel>(Name)->text(), QString::fromUtf8(Source)) << Name;
    if (HasTheLayoutsFaces(Form))
        ExpectWholeAndClear(Form);
}

struct TChoice {
    const char* Name;
    QStringList Languages;
    QString Catalogue;
};

class CatalogueChoiceTest : public testing::TestWithParam<TChoice> {};

TEST_P(CatalogueChoiceTest, TheFirstLanguageWithACatalogueOrTheCaptionsOwn)
{
    const QStringList Shipped{"de", "en", "es", "fr"};
    EXPECT_EQ(CatalogueFor(GetParam().Languages, Shipped), GetParam().Catalogue);
}

INSTANTIATE_TEST_SUITE_P(Desktops, CatalogueChoiceTest,
    testing::Values(TChoice{"German", {"de-DE", "de"}, "de"}, TChoice{"AustrianGerman", {"de-AT"}, "de"},
                    TChoice{"JapaneseBeforeGerman", {"ja-JP", "de-DE"}, ""},
                    TChoice{"PortugueseThenFrench", {"pt-BR", "pt", "fr-FR"}, "fr"},
                    TChoice{"PortugueseAlone", {"pt-PT"}, ""}, TChoice{"CLocale", {"C"}, ""},
                    TChoice{"CLocaleAsPosixEnglish", {"en-US-u-va-posix", "en-US", "en"}, ""},
                    TChoice{"Nothing", {}, ""}, TChoice{"UnderscoreRegion", {"es_MX"}, "es"}),
    [](const testing::TestParamInfo<TChoice>& Info) { return std::string(Info.param.Name); });

}  // namespace
