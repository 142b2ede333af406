// What a real start of the program shows, seen from inside it. Qt loads this
// plugin into the unchanged program when QT_QPA_GENERIC_PLUGINS names
// "crelixstatusprobe" and QT_PLUGIN_PATH holds its folder. Once the main
// window is up and the event loop runs, it prints the status bar's message
// on standard output as one line "status: TEXT", then closes the windows as
// the user would, so that the settings are written as at any end.

#include <QApplication>
#include <QGenericPlugin>
#include <QStatusBar>
#include <QTimer>
#include <cstdio>

namespace {

// Looked for this often until the main window exists.
constexpr int kTryEveryMs = 50;
constexpr int kTries = 1200;

QStatusBar* MainStatusBar() {
  for (QWidget* widget : QApplication::allWidgets()) {
    auto* bar = qobject_cast<QStatusBar*>(widget);
    if (bar != nullptr && bar->objectName() == QLatin1String("StatusBar1") &&
        bar->window()->isVisible()) {
      return bar;
    }
  }
  return nullptr;
}

void Probe(QObject* owner, int tries_left) {
  QStatusBar* bar = MainStatusBar();
  if (bar == nullptr && tries_left > 0) {
    QTimer::singleShot(kTryEveryMs, owner,
                       [owner, tries_left] { Probe(owner, tries_left - 1); });
    return;
  }
  if (bar == nullptr) {
    std::printf("no status bar\n");
  } else {
    std::printf("status: %s\n", bar->currentMessage().toUtf8().constData());
  }
  std::fflush(stdout);
  QApplication::closeAllWindows();
  QCoreApplication::quit();
}

}  // namespace

class StatusProbePlugin : public QGenericPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE
                    "status_probe_plugin.json")

 public:
  QObject* create(const QString& /*key*/, const QString& /*spec*/) override {
    auto* owner = new QObject;
    // Runs only once the program's event loop does.
    QTimer::singleShot(0, owner, [owner] { Probe(owner, kTries); });
    return owner;
  }
};

#include "status_probe_plugin.moc"
