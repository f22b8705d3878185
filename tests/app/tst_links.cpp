#include <QFile>
#include <QUrl>
#include <QtTest>
#include <functional>
#include <memory>

#include "About.h"
#include "AppTestKit.h"
#include "DialogTestKit.h"
#include "Links.h"
#include "decisionForm.h"

// The opener is reached only on a real display: links_xvfb.sh runs this
// program under Xvfb with a stand-in xdg-open that writes its arguments to
// $TALLOWPAD_OPENER_LOG, and once more with no opener on PATH
// ($TALLOWPAD_OPENER_MISSING set). Elsewhere those tests are skipped.

namespace {

const QString kMailTail = QStringLiteral(
    "?subject=%E8%B0%A2%E8%B0%A2%E4%BD%A0%E7%9A%84%E5%9B%9E%E5%A4%8D"
    "&body=%E8%AF%B7%E5%9C%A8%E8%BF%99%E5%84%BF%E5%86%99%E4%B8%8B%E4%BD%A0%E7%9A%84"
    "%E5%BB%BA%E8%AE%AE%E6%88%96%E6%84%8F%E8%A7%81%EF%BC%81");

bool OnDisplay() {
  return QGuiApplication::platformName() == QLatin1String("xcb");
}

QString OpenerLog() {
  return qEnvironmentVariable("TALLOWPAD_OPENER_LOG");
}

bool OpenerMissing() {
  return qEnvironmentVariableIsSet("TALLOWPAD_OPENER_MISSING");
}

// One of the two windows with links, by its objectName.
std::unique_ptr<QDialog> MakeDialog(const QString& which) {
  if (which == QLatin1String("AboutBox")) return std::make_unique<TAboutBox>();
  return std::make_unique<TfrmDecision>();
}

QWidget* Link(QDialog& dialog, const QString& name) {
  return dialog.findChild<TStaticText*>(name);
}

void AddLinkRows() {
  QTest::addColumn<QString>("dialog");
  QTest::addColumn<QString>("link");
  QTest::addColumn<QString>("opened");
  const QString mail = QStringLiteral("mailto:") + FeedbackMailAddress() + kMailTail;
  const QString web = HomePageAddress() + QStringLiteral("/");
  QTest::newRow("start choice, mail") << "frmDecision"
                                      << "StaticText2" << mail;
  QTest::newRow("start choice, web") << "frmDecision"
                                     << "StaticText3" << web;
  QTest::newRow("About, mail") << "AboutBox"
                               << "StaticText2" << mail;
  QTest::newRow("About, web") << "AboutBox"
                              << "StaticText3" << web;
}

}  // namespace

class LinksTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    config_ = std::make_unique<FreshConfig>();
    QVERIFY(config_->ok());
  }
  void cleanup() { config_.reset(); }

  // The mail link goes out as the standard URL form: the Chinese subject and
  // body percent-encoded as UTF-8, the rest as it stands.
  void the_mail_link_goes_out_percent_encoded_as_utf8() {
    QCOMPARE(QUrl(FeedbackMailLink()).toString(QUrl::FullyEncoded),
             QStringLiteral("mailto:") + FeedbackMailAddress() + kMailTail);
    QCOMPARE(QUrl(HomePageLink()).toString(QUrl::FullyEncoded), HomePageLink());
  }

  void each_link_hands_exactly_its_text_to_the_opener_data() { AddLinkRows(); }
  void each_link_hands_exactly_its_text_to_the_opener() {
    if (!OnDisplay() || OpenerLog().isEmpty() || OpenerMissing()) {
      QSKIP("needs an X display and the stand-in opener (links_xvfb.sh)");
    }
    QFETCH(QString, dialog);
    QFETCH(QString, link);
    QFETCH(QString, opened);
    QFile::remove(OpenerLog());
    auto window = MakeDialog(dialog);
    bool stillModal = false;
    bool logged = false;
    Script script;
    script.OnModal(dialog, [&](QWidget&) {
      QTest::mouseClick(Link(*window, link), Qt::LeftButton);
      logged = WaitFor([] { return QFile::exists(OpenerLog()); });
      stillModal = window->isVisible() && QApplication::activeModalWidget() == window.get();
      window->close();
    });
    QVERIFY(EndsByItself(*window));
    QVERIFY2(logged, "the opener was not started");
    QVERIFY2(stillModal, "opening the link ended the dialog");
    QFile log(OpenerLog());
    QVERIFY(log.open(QIODevice::ReadOnly));
    // The stand-in writes its argument count, then each argument on a line.
    QCOMPARE(QString::fromUtf8(log.readAll()), QStringLiteral("1\n") + opened + "\n");
  }

  void a_missing_opener_is_ignored_and_the_dialog_stays_open_data() { AddLinkRows(); }
  void a_missing_opener_is_ignored_and_the_dialog_stays_open() {
    if (!OnDisplay() || !OpenerMissing()) {
      QSKIP("needs an X display with no opener on PATH (links_xvfb.sh)");
    }
    QFETCH(QString, dialog);
    QFETCH(QString, link);
    QFile::remove(OpenerLog());
    auto window = MakeDialog(dialog);
    bool stillModal = false;
    Script script;
    script.OnModal(dialog, [&](QWidget&) {
      QTest::mouseClick(Link(*window, link), Qt::LeftButton);
      QTest::qWait(300);
      stillModal = window->isVisible() && QApplication::activeModalWidget() == window.get();
      window->close();
    });
    QVERIFY(EndsByItself(*window));
    QVERIFY(stillModal);
    QVERIFY2(!QFile::exists(OpenerLog()), "something opened the link");
  }

 private:
  std::unique_ptr<FreshConfig> config_;
};

TALLOWPAD_TEST_MAIN(LinksTest)

#include "tst_links.moc"
