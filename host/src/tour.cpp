#include "korva/host/tour.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

#include "korva/host/login_window.h"
#include "korva/host/main_window.h"

namespace korva::host {

namespace {

constexpr int kWindowTimeoutMs = 15000;

void say(const QString& text) {
    std::printf("%s\n", text.toLocal8Bit().constData());
    std::fflush(stdout);
}

// A tour that meets a window it cannot close ends instead of hanging the script that runs it.
constexpr int kTourTimeoutMs = 300000;

class Tour {
  public:
    explicit Tour(QString folder) : folder_(std::move(folder)) {
        // boxes can open inside any modal loop the tour starts: they are answered wherever
        boxes_.setInterval(50);
        QObject::connect(&boxes_, &QTimer::timeout, [this] { answerMessageBoxes(); });
        boxes_.start();
        deadline_.setSingleShot(true);
        QObject::connect(&deadline_, &QTimer::timeout, [] {
            std::fprintf(stderr, "korva: o tour não terminou em %d segundos\n",
                         kTourTimeoutMs / 1000);
            std::_Exit(1);
        });
        deadline_.start(kTourTimeoutMs);
    }

    QString path(const QString& file) const { return folder_ + QLatin1Char('/') + file; }

    void shot(QWidget& window, const QString& name) {
        QApplication::processEvents();
        const QString file = path(name + QStringLiteral(".png"));
        if (window.grab().save(file))
            say(QStringLiteral("  imagem: %1").arg(file));
        else
            say(QStringLiteral("  não foi possível gravar %1").arg(file));
    }

    // The visible window of that name, or null.
    static QWidget* visibleWindow(const QString& name) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == name && widget->isVisible())
                return widget;
        }
        return nullptr;
    }

    // The visible window of that name, waiting for it.
    QWidget* waitForWindow(const QString& name) {
        const QDeadlineTimer deadline(kWindowTimeoutMs);
        while (!deadline.hasExpired()) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            if (QWidget* window = visibleWindow(name))
                return window;
            QThread::msleep(10);
        }
        say(QStringLiteral("  a janela %1 não apareceu").arg(name));
        return nullptr;
    }

    // Clicks the button `button_name` of `window` and hands the window `opened` the click opens
    // to `inside`: within the modal loop the click starts, or after the click for a window that
    // is not modal. A window that does not come (a box says why) is named and skipped.
    void clickAndThen(QWidget& window, const QString& button_name, const QString& opened,
                      std::function<void(QWidget&)> inside) {
        auto* button = window.findChild<QAbstractButton*>(button_name);
        if (button == nullptr || !button->isEnabled()) {
            say(QStringLiteral("  %1 não tem o botão %2 disponível")
                    .arg(window.objectName(), button_name));
            return;
        }
        auto visit = std::make_shared<Visit>(opened, std::move(inside));
        watch(window, visit);
        button->click();
        visit->click_returned = true;
        if (visit->reached || visit->given_up)
            return;
        if (QWidget* shown = visibleWindow(opened))
            visit->enter(*shown);
        else
            say(QStringLiteral("  a janela %1 não apareceu").arg(opened));
    }

    // Closes a window as its close box would; what it asks on the way is answered.
    void close(QWidget& window) {
        window.close();
        QApplication::processEvents();
    }

  private:
    // One click's wait for the window it opens.
    struct Visit {
        Visit(QString window_name, std::function<void(QWidget&)> action)
            : opened(std::move(window_name)), inside(std::move(action)) {}
        void enter(QWidget& window) {
            reached = true;
            inside(window);
        }
        const QString opened;
        const std::function<void(QWidget&)> inside;
        const QDeadlineTimer deadline{kWindowTimeoutMs};
        bool click_returned = false;
        bool reached = false;
        bool given_up = false;
    };

    // Looks for the visit's window now and then while the click runs. A timer, not a posted
    // call: posted calls wait while a modal loop runs inside an event. Each look is a timer of
    // its own, so a box shown before the window is answered and returns in between.
    void watch(QWidget& context, const std::shared_ptr<Visit>& visit) {
        QTimer::singleShot(10, &context, [this, &context, visit] {
            if (visit->click_returned)
                return;
            if (QWidget* shown = visibleWindow(visit->opened)) {
                visit->enter(*shown);
            } else if (visit->deadline.hasExpired()) {
                visit->given_up = true;
                say(QStringLiteral("  a janela %1 não apareceu").arg(visit->opened));
            } else {
                watch(context, visit);
            }
        });
    }

    // Message boxes are answered No where they offer it, else with their only button; their
    // text is shown.
    void answerMessageBoxes() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box == nullptr || !box->isVisible())
                continue;
            say(QStringLiteral("  mensagem: %1").arg(box->text()));
            if (QAbstractButton* no = box->button(QMessageBox::No))
                no->click();
            else if (QAbstractButton* escape = box->escapeButton())
                escape->click();
            else
                box->reject();
        }
    }

    QString folder_;
    QTimer boxes_;
    QTimer deadline_;
};

// The preview writes its own PDF: its save button would ask for the file in a dialog that
// nobody answers here. The preview's class lives inside the module, so it is called by name.
void savePdf(Tour& tour, QWidget& preview, const QString& name) {
    const QString file = tour.path(name + QStringLiteral(".pdf"));
    bool written = false;
    if (!QMetaObject::invokeMethod(&preview, "writePdf", Qt::DirectConnection,
                                   Q_RETURN_ARG(bool, written), Q_ARG(QString, file)))
        say(QStringLiteral("  a visualização não grava PDF"));
    else if (written)
        say(QStringLiteral("  PDF: %1").arg(file));
    else
        say(QStringLiteral("  não foi possível gravar %1").arg(file));
}

// The editor's current item in the item editor.
void itemEditor(Tour& tour, QWidget& editor) {
    say(QStringLiteral("Item no editor de itens"));
    tour.clickAndThen(editor, QStringLiteral("SpeedButton4"),
                      QStringLiteral("F_Item_Requisicao_Novo2"), [&tour](QWidget& item) {
                          tour.shot(item, QStringLiteral("05-item"));
                          tour.close(item);
                      });
}

// The editor's print: its preview and its PDF.
void printedRequisition(Tour& tour, QWidget& editor) {
    say(QStringLiteral("Requisição impressa"));
    tour.clickAndThen(editor, QStringLiteral("B_Print"), QStringLiteral("F_Visualizacao"),
                      [&tour](QWidget& preview) {
                          const QString name = QStringLiteral("06-requisicao-impressa");
                          tour.shot(preview, name);
                          savePdf(tour, preview, name);
                          tour.close(preview);
                      });
}

// The list's current requisition in its editor, then its item and its print.
void requisitionEditor(Tour& tour, QWidget& list) {
    say(QStringLiteral("Requisição no editor"));
    tour.clickAndThen(list, QStringLiteral("B_Altera"), QStringLiteral("F_Requisicao_Novo_Detalhe"),
                      [&tour](QWidget& editor) {
                          tour.shot(editor, QStringLiteral("04-requisicao"));
                          itemEditor(tour, editor);
                          printedRequisition(tour, editor);
                          tour.close(editor);
                      });
}

}  // namespace

std::unique_ptr<HostSession> tourLogin(LoginWindow& login, const QString& folder) {
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "korva: não foi possível criar a pasta %s\n",
                     folder.toLocal8Bit().constData());
        return nullptr;
    }
    say(QStringLiteral("Tour do Korva: imagens em %1").arg(folder));
    say(QStringLiteral("Entrada"));
    login.show();
    Tour(folder).shot(login, QStringLiteral("01-entrada"));
    login.hide();
    try {
        return HostSession::login(login.credentials());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "korva: %s\n", error.what());
        return nullptr;
    }
}

int runTour(MainWindow& main_window, const QString& folder) {
    Tour tour(folder);
    say(QStringLiteral("Janela principal"));
    tour.shot(main_window, QStringLiteral("02-principal"));
    say(QStringLiteral("Lista de requisições"));
    main_window.abreRequisicoes(false);
    if (QWidget* list = tour.waitForWindow(QStringLiteral("F_Requisicao_Novo"))) {
        tour.shot(*list, QStringLiteral("03-requisicoes"));
        requisitionEditor(tour, *list);
        list->close();
    }
    say(QStringLiteral("Fim do tour: imagens em %1").arg(folder));
    return 0;
}

}  // namespace korva::host
