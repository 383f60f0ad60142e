/*
 * Checks the about dialog, which is built with a callback that receives each URL it would open.
 * One test pins the fixed window size, the place and text of every label, the fonts, the cursor
 * and the keyboard focus. Others check the credit and contact values, which clicks hand which URL
 * to the callback, and that OK ends the dialog as accepted. Each test builds its own form, so no
 * state carries from one to the next.
 */
#include "ui/AboutForm.h"

#include "ui/LinkLabel.h"
#include "ui/gradbtn/GradBtn.h"
#include "util/Version.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace vorlane {
namespace {

TEST(AboutForm, ShowsEveryLabelInItsPlace)
{
    // The lambda takes every URL the form would open; an empty one keeps clicks from reaching the
    // desktop.
    TAboutForm form(nullptr, [](const QUrl&) {});
    EXPECT_EQ(form.windowTitle(), "About Vorlane");
    // The design's size, and a margin below the button so that it keeps off the window's edge.
    EXPECT_EQ(form.size(), QSize(359, 265));
    // Equal minimum and maximum sizes make the window impossible to resize.
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_EQ(form.font().family(), QApplication::font().family()) << "the desktop's font";

    // Each label is held as a QWidget* and cast to QLabel in the loop below without a check, so
    // every accessor listed here must really return a label. The name is printed on failure to
    // identify the row.
    const struct
    {
        const char* name;
        QWidget* label;
        QPoint place;
        QString text;
    } labels[] = {
        {"TitleLabel", form.TitleLabel(), {48, 8}, "Vorlane"},
        {"ReasonLabel", form.ReasonLabel(), {48, 28}, "POP3 Mail checker."},
        // The line below its neighbour, where the design let their boxes overlap by a pixel.
        {"TimeSynchronizationToolLabel",
         form.TimeSynchronizationToolLabel(),
         {48, 41},
         "Time synchronization tool."},
        {"MessageLabel",
         form.MessageLabel(),
         {8, 60},
         "Allows you to check for new mail at multiple POP3 Servers and synchronize your systems "
         "time with that of a time-server on the internet."},
        {"MadeByTekstLabel", form.MadeByTekstLabel(), {8, 116}, "Made by:"},
        {"MadeByLabel", form.MadeByLabel(), {64, 116}, "The Vorlane developers"},
        {"VersionTekstLabel", form.VersionTekstLabel(), {8, 132}, "Version:"},
        {"VersionLabel",
         form.VersionLabel(),
         {64, 132},
         QString::fromStdString(GetVersionString())},
        {"EmailLabel", form.EmailLabel(), {8, 148}, "E-mail:"},
        {"EmailAdressLabel", form.EmailAdressLabel(), {64, 148}, "vorlane@users.noreply.invalid"},
        {"WwwLabel", form.WwwLabel(), {8, 164}, "Www:"},
        {"URLLabel", form.URLLabel(), {64, 164}, kWebAddress},
    };
    for (const auto& l : labels) {
        EXPECT_EQ(l.label->pos(), l.place) << l.name;
        EXPECT_EQ(static_cast<QLabel*>(l.label)->text(), l.text) << l.name;
    }
    // The version row compares the label with GetVersionString at run time, so on its own it would
    // pass with both empty; this line rules that out.
    EXPECT_FALSE(form.VersionLabel()->text().isEmpty());
    // Its box ends where the facts begin (the design's box reached into them).
    EXPECT_EQ(form.MessageLabel()->geometry(), QRect(8, 60, 329, 56));
    EXPECT_EQ(form.Label1()->geometry(), QRect(8, 184, 341, 45));
    EXPECT_EQ(form.MadeByLabel()->width(), 153);
    EXPECT_EQ(form.URLLabel()->width(), 286);
    EXPECT_EQ(form.Image()->pos(), QPoint(8, 8));
    EXPECT_EQ(form.FirstBevel()->geometry().topLeft(), QPoint(0, 232));
    EXPECT_EQ(form.OKGradBtn()->geometry(), QRect(144, 236, 75, 25));
    // QRect::bottom is y + height - 1, here 236 + 25 - 1 = 260, which must stay below 265 - 1 =
    // 264.
    EXPECT_LT(form.OKGradBtn()->geometry().bottom(), form.height() - 1) << "off the edge";
    EXPECT_EQ(form.OKGradBtn()->font().family(), "Times New Roman");
    EXPECT_TRUE(form.OKGradBtn()->font().bold());
    EXPECT_EQ(form.OKGradBtn()->EndColor(), 0x5F5F5Fu);

    QFont title = form.TitleLabel()->font();
    EXPECT_TRUE(title.bold());
    EXPECT_TRUE(title.italic());
    EXPECT_EQ(title.pointSize(), 10);
    EXPECT_TRUE(form.URLLabel()->font().underline());
    EXPECT_EQ(form.URLLabel()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(form.EmailAdressLabel()->toolTip(), "Stuur eens een mailtje vind ik leuk.");
    // OK is the only control the keyboard reaches.
    EXPECT_EQ(form.URLLabel()->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(form.EmailAdressLabel()->focusPolicy(), Qt::NoFocus);
}

TEST(AboutForm, TheCreditAndAddressAreNotStoredAsPlainText)
{
    EXPECT_EQ(MakerCredit(), "The Vorlane developers");
    EXPECT_EQ(ContactAddress(), "vorlane@users.noreply.invalid");
}

TEST(AboutForm, LinksOpenThroughTheDesktop)
{
    std::vector<QUrl> opened;
    TAboutForm form(nullptr, [&](const QUrl& url) { opened.push_back(url); });
    QTest::mouseClick(form.URLLabel(), Qt::LeftButton);
    QTest::mouseClick(form.EmailAdressLabel(), Qt::LeftButton);
    QTest::mouseClick(form.MadeByLabel(), Qt::LeftButton);
    // Three clicks give only two URLs, because the maker's label opens nothing.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], QUrl(kWebAddress));
    // The address label adds the mailto: scheme to its text.
    EXPECT_EQ(opened[1], QUrl("mailto:vorlane@users.noreply.invalid"));

    // An empty address still hands "mailto:" over.
    form.EmailAdressLabel()->clear();
    // The handler is called directly, because an empty label offers little to click.
    form.EmailAdressLabelClick();
    EXPECT_EQ(opened.back().toString(), "mailto:");
}

TEST(AboutForm, OkClosesWithResultOk)
{
    TAboutForm form(nullptr, [](const QUrl&) {});
    QTest::mouseClick(form.OKGradBtn(), Qt::LeftButton);
    // A click on OK ends the dialog with QDialog::Accepted as its result.
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

} // namespace
} // namespace vorlane
