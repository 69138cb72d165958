// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 the Vorluna authors
#include "app/platformstartup.h"
#include "dialogs/aboutdata.h"
#include "dialogs/qtabout.h"
#include "dialogs/qtsettings.h"
#include "expectedabout.h"
#include "render/fractalview.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QSysInfo>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

#include <memory>

namespace {

// The platform style with the Windows button order, where the saver runs.
class WindowsButtonOrder : public QProxyStyle
{
public:
    // Answers just the button layout hint, which QDialogButtonBox asks for when it arranges its
    // buttons; the other hints go on to the base style, so the dialogs otherwise keep the
    // platform's look.
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_DialogButtonLayout)
            return QDialogButtonBox::WinLayout;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Builds the dialog a data row names: "settings" gives QtSettings and any other string QtAbout, so
// a misspelt kind in a new row would test the about dialog.
std::unique_ptr<QDialog> makeDialog(const QString &kind)
{
    if (kind == QLatin1String("settings"))
        return std::make_unique<QtSettings>();
    return std::make_unique<QtAbout>();
}

// QIcon has no equality operator, so both icons are rendered at 16 pixels and their images
// compared. The null check comes first because two missing icons would give two null images, which
// compare equal.
bool hasStandardOkIcon(const QAbstractButton *button)
{
    const QIcon expected = QApplication::style()->standardIcon(QStyle::SP_DialogOkButton);
    return !button->icon().isNull() && button->icon().pixmap(16).toImage() == expected.pixmap(16).toImage();
}

// The match is on the exact caption, so a changed text or an added mnemonic ("&About...") gives
// null.
QPushButton *aboutButton(const QDialog &settings)
{
    for (QPushButton *button : settings.findChildren<QPushButton *>()) {
        if (button->text() == QLatin1String("About..."))
            return button;
    }
    return nullptr;
}

} // namespace

// Qt Test runs the private slots as tests, initTestCase() before the others; a slot whose name
// ends in _data fills the table for the test of that name, which then runs once per row.
class TestDialogs : public QObject
{
    Q_OBJECT

public slots:
    // QDesktopServices calls this by name through the meta-object, so it has to stay a slot taking
    // one QUrl, and renaming it means changing the string in linkOpensExternally() too.
    void recordUrl(const QUrl &url) { m_openedUrls << url; }

private slots:
    void initTestCase();
    void frame_data();
    void frame();
    void productName_data();
    void productName();
    void settingsContents();
    void aboutContents();
    void closes_data();
    void closes();
    void aboutIsModalAndFresh();
    void linkOpensExternally();
    void linkShowsTextLiterally_data();
    void linkShowsTextLiterally();
    void creditText_data();
    void creditText();

private:
    QList<QUrl> m_openedUrls;
};

void TestDialogs::initTestCase()
{
    // The application takes ownership of the style. It has to be set before the dialogs are laid
    // out, as settingsContents() relies on the Windows order.
    QApplication::setStyle(new WindowsButtonOrder);
}

void TestDialogs::frame_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("staysOnTop");
    QTest::newRow("settings") << "settings" << "Settings" << true;
    QTest::newRow("about") << "about" << "About" << false;
}

// What both dialogs share: title, window flags, group title, OK button, fixed size.
void TestDialogs::frame()
{
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QFETCH(bool, staysOnTop);
    // A failing check returns from the test at once; the unique_ptr then still destroys the
    // dialog.
    const std::unique_ptr<QDialog> dialog = makeDialog(kind);

    QCOMPARE(dialog->windowTitle(), title);
    // windowType() leaves out the hint bits, so this compares the type alone; the hints are tested
    // one by one below.
    QCOMPARE(dialog->windowType(), Qt::Dialog);
    QVERIFY(dialog->windowFlags().testFlag(Qt::WindowTitleHint));
    QVERIFY(dialog->windowFlags().testFlag(Qt::WindowSystemMenuHint));
    QCOMPARE(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint), staysOnTop);

    const QList<QGroupBox *> groups = dialog->findChildren<QGroupBox *>();
    QCOMPARE(groups.size(), 1);
    // One space stands on either side of the name: "Vorluna" gives " Vorluna ". The name is read
    // at run time here, while productName() checks the literal text.
    QCOMPARE(groups.first()->title(), QLatin1Char(' ') + QCoreApplication::applicationName() + QLatin1Char(' '));

    const auto *buttons = dialog->findChild<QDialogButtonBox *>();
    QVERIFY(buttons);
    QCOMPARE(buttons->orientation(), Qt::Horizontal);
    QVERIFY(buttons->button(QDialogButtonBox::Ok));
    QVERIFY(hasStandardOkIcon(buttons->button(QDialogButtonBox::Ok)));

    auto *grid = qobject_cast<QGridLayout *>(dialog->layout());
    QVERIFY(grid);
    QCOMPARE(grid->itemAtPosition(0, 0)->widget(), groups.first());
    QCOMPARE(grid->itemAtPosition(1, 0)->widget(), buttons);

    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    // Read only after the dialog is on the screen, when its layout has settled the size.
    const QSize size = dialog->size();
    QVERIFY(!size.isEmpty());
    QCOMPARE(dialog->minimumSize(), size);
    QCOMPARE(dialog->maximumSize(), size);
    // A resize is clamped between minimum and maximum, which are equal here: a 300x200 dialog
    // asked for 600x400 stays 300x200.
    dialog->resize(size * 2);
    QCOMPARE(dialog->size(), size);
}

void TestDialogs::settingsContents()
{
    QtSettings settings;
    auto *group = settings.findChild<QGroupBox *>();
    auto *grid = qobject_cast<QGridLayout *>(group->layout());
    QVERIFY(grid);

    auto *system = qobject_cast<QLabel *>(grid->itemAtPosition(0, 0)->widget());
    QVERIFY(system);
    QCOMPARE(system->text(), QStringLiteral("On ") + QSysInfo::prettyProductName());
    QCOMPARE(system->font().weight(), int(QFont::Bold));
    // The live view sits in the group, below the platform line.
    QWidget *view = grid->itemAtPosition(1, 0)->widget();
    // FractalView is a second base beside the widget class, so getting to it from a QWidget
    // pointer takes a dynamic_cast. The check holds for the OpenGL view and the raster view alike.
    QVERIFY(dynamic_cast<FractalView *>(view));
    QCOMPARE(view->parentWidget(), group);

    auto *buttons = settings.findChild<QDialogButtonBox *>();
    QCOMPARE(buttons->buttons().size(), 2);
    QPushButton *about = aboutButton(settings);
    QVERIFY(about);
    // In Qt, NoRole is the role of a "No" button, which the Windows layout places after the
    // accepting ones; a button the box does not hold would give InvalidRole.
    QCOMPARE(buttons->buttonRole(about), QDialogButtonBox::NoRole);
    QVERIFY(hasStandardOkIcon(about));

    settings.show();
    QVERIFY(QTest::qWaitForWindowExposed(&settings));
    // In the Windows order the button without a role follows OK.
    QVERIFY(about->x() > buttons->button(QDialogButtonBox::Ok)->x());
}

void TestDialogs::aboutContents()
{
    QtAbout about;
    auto *grid = qobject_cast<QGridLayout *>(about.findChild<QGroupBox *>()->layout());
    QVERIFY(grid);
    QCOMPARE(grid->count(), 2);

    auto *credit = qobject_cast<QLabel *>(grid->itemAtPosition(0, 0)->widget());
    QVERIFY(credit);
    // "Written by the Vorluna authors" as configured by default.
    QCOMPARE(credit->text(), QString::fromUtf8(ExpectedAbout::Credit));
    // As plain text, an author's name containing angle brackets or ampersands is shown as typed;
    // the link label below needs rich text for its anchor.
    QCOMPARE(credit->textFormat(), Qt::PlainText);
    QCOMPARE(credit->font().weight(), int(QFont::Bold));
    QCOMPARE(grid->itemAtPosition(0, 0)->alignment(), Qt::AlignCenter);

    auto *link = qobject_cast<QLabel *>(grid->itemAtPosition(1, 0)->widget());
    QVERIFY(link);
    QCOMPARE(link->text(), QString::fromUtf8(ExpectedAbout::Link));
    QCOMPARE(link->textFormat(), Qt::RichText);
    QCOMPARE(link->textInteractionFlags(), Qt::TextBrowserInteraction);
    // With this set the label passes a clicked link to QDesktopServices itself, which is where
    // linkOpensExternally() catches it.
    QVERIFY(link->openExternalLinks());
    QCOMPARE(grid->itemAtPosition(1, 0)->alignment(), Qt::AlignCenter);

    QCOMPARE(about.findChild<QDialogButtonBox *>()->buttons().size(), 1);
}

void TestDialogs::closes_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("settings, OK") << "settings" << false;
    QTest::newRow("settings, Escape") << "settings" << true;
    QTest::newRow("about, OK") << "about" << false;
    QTest::newRow("about, Escape") << "about" << true;
}

// Closing the only window is what ends settings mode (shown end to end by
// the settings_mode script).
void TestDialogs::closes()
{
    QFETCH(QString, kind);
    QFETCH(bool, byEscape);
    const std::unique_ptr<QDialog> dialog = makeDialog(kind);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    // Attached before the key or click, so that it counts every emission.
    QSignalSpy finished(dialog.get(), &QDialog::finished);

    if (byEscape)
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
    else
        QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);

    QTRY_VERIFY(!dialog->isVisible());
    // Both accepting and rejecting a dialog emit finished(); merely hiding it would not.
    QCOMPARE(finished.count(), 1);
}

void TestDialogs::aboutIsModalAndFresh()
{
    QtSettings settings;
    settings.show();
    QVERIFY(QTest::qWaitForWindowExposed(&settings));
    QPushButton *about = aboutButton(settings);

    // A QPointer turns null when its object is destroyed, which is how the test sees that each
    // dialog has been deleted.
    QPointer<QtAbout> first;
    QPointer<QtAbout> second;
    for (QPointer<QtAbout> *opened : {&first, &second}) {
        // Stays false if the timer finds no about dialog, so that the pass fails.
        bool modal = false;
        // exec() runs a nested loop inside the click; look at the dialog from there.
        QTimer::singleShot(0, this, [&] {
            // Kept apart from the cast result: if some other modal widget is up, *opened is null
            // but active can still be closed.
            QWidget *active = QApplication::activeModalWidget();
            *opened = qobject_cast<QtAbout *>(active);
            // Closed before it is mapped, the dialog would ask X to focus a
            // window that is gone; a person sees it first.
            modal = *opened && QTest::qWaitForWindowActive(*opened)
                && (*opened)->parentWidget() == &settings && (*opened)->isModal();
            // The first pass closes with OK, the second with Escape. Whatever is open has to be
            // closed here, or the nested loop would never return to the click that started it.
            if (opened == &first && *opened)
                QTest::mouseClick((*opened)->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                                  Qt::LeftButton);
            else if (active)
                QTest::keyClick(active, Qt::Key_Escape);
        });
        QTest::mouseClick(about, Qt::LeftButton);
        // Checked out here because a failing QVERIFY inside the lambda would leave only the
        // lambda, with the dialog still open.
        QVERIFY(modal);
        // Deleted once exec() returned; the settings dialog stays.
        QVERIFY(opened->isNull());
        QVERIFY(settings.isVisible());
    }
}

void TestDialogs::linkOpensExternally()
{
    QtAbout about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    m_openedUrls.clear();
    // While this handler is set, https links go to recordUrl() and no browser starts.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "recordUrl");

    QLabel *link = nullptr;
    for (QLabel *label : about.findChildren<QLabel *>()) {
        if (label->textFormat() == Qt::RichText)
            link = label;
    }
    QVERIFY(link);
    // The label is as large as its caption, all of which is the anchor.
    QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, link->rect().center());
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));

    // Comparing whole lists also catches a link opened twice.
    QCOMPARE(m_openedUrls, QList<QUrl>{QUrl(QString::fromUtf8(AboutData::Url))});
    QVERIFY(about.isVisible());
}

void TestDialogs::linkShowsTextLiterally_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("caption");
    QTest::newRow("plain") << "https://example.org/paper" << "A paper";
    QTest::newRow("markup in caption") << "https://example.org/" << "<b>Bold</b> & <i>italic</i>";
    // The caption has to appear as these ten characters; left unescaped it would show as "& <".
    QTest::newRow("entity in caption") << "https://example.org/" << "&amp; &lt;";
    QTest::newRow("closing the anchor") << "https://example.org/" << "</a><a href=\"https://evil.example/\">x";
    // The "&lt" in the query resembles the entity for "<", so the target survives for certain only
    // if its ampersands are escaped.
    QTest::newRow("query with ampersand") << "https://example.org/?a=1&b=2&lt=3" << "Query";
    QTest::newRow("quotes leaving the attribute")
        << "https://example.org/\" onclick=\"x'" << "\"Quoted\" and 'single'";
}

// Whatever the configured texts hold, the label shows one anchor with exactly
// that caption and that target.
void TestDialogs::linkShowsTextLiterally()
{
    QFETCH(QString, url);
    QFETCH(QString, caption);
    QTextDocument document;
    document.setHtml(QtAbout::linkText(url, caption));

    QCOMPARE(document.toPlainText(), caption);
    // With a single block, the loop over the first block's fragments covers the whole document.
    QCOMPARE(document.blockCount(), 1);
    int anchors = 0;
    // A fragment is a run of text in one format, and one anchor may span several, so each is
    // checked for the same target instead of expecting exactly one.
    for (QTextBlock::iterator it = document.begin().begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        QVERIFY(format.isAnchor());
        QCOMPARE(format.anchorHref(), url);
        ++anchors;
    }
    QVERIFY(anchors > 0);
}

void TestDialogs::creditText_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("author");
    QTest::addColumn<QString>("expected");
    // An empty title must leave no second space before the author.
    QTest::newRow("collective") << "" << "the Vorluna authors" << "Written by the Vorluna authors";
    QTest::newRow("titled") << "Dr." << "A. Name" << "Written by Dr. A. Name";
    QTest::newRow("markup kept as text") << "Dr." << "<b>A & \"B\"</b>" << "Written by Dr. <b>A & \"B\"</b>";
}

void TestDialogs::creditText()
{
    QFETCH(QString, title);
    QFETCH(QString, author);
    QFETCH(QString, expected);
    QCOMPARE(QtAbout::creditText(title, author), expected);
}

void TestDialogs::productName_data()
{
    QTest::addColumn<QString>("executable");
    QTest::newRow("installed") << "vorluna";
    QTest::newRow("build tree") << "Vorluna.scr";
}

// Both dialogs name the product once the start-up has run, whatever the
// executable's name.
void TestDialogs::productName()
{
    QFETCH(QString, executable);
    // The application name belongs to the whole process, so it is put back at the end for the
    // other tests.
    const QString own = QCoreApplication::applicationName();
    // Stands in for the name Qt derives from the executable; launch() has to replace it before the
    // dialogs are built.
    QCoreApplication::setApplicationName(executable);
    PlatformStartup::launch();
    for (const QString kind : {"settings", "about"}) {
        const std::unique_ptr<QDialog> dialog = makeDialog(kind);
        const QList<QGroupBox *> groups = dialog->findChildren<QGroupBox *>();
        QCOMPARE(groups.size(), 1);
        QCOMPARE(groups.first()->title(), QStringLiteral(" Vorluna "));
    }
    QCoreApplication::setApplicationName(own);
}

// The generated main() creates the QApplication that widgets need. The moc output is included
// below because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
