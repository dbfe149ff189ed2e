// Answers the program's modal boxes and dialogs from inside their own event
// loops, as a user would, and records what they showed.
#pragma once

#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

// What a message box showed.
struct TBoxSeen {
    int count = 0;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttonCount = 0;
    Qt::TextFormat textFormat = Qt::AutoText;
};

// Watches for modal widgets of type T while alive: each one that comes up is
// handed to `answer`, which must close it. Gives up after `limitMs`, closing
// any modal widget left so that a test fails instead of hanging.
template <class T>
class TModalWatch {
public:
    explicit TModalWatch(std::function<void(T*)> answer, int limitMs = 10000)
        : fAnswer(std::move(answer)), fLimitMs(limitMs)
    {
        fClock.start();
        QObject::connect(&fTimer, &QTimer::timeout, [this] { Poll(); });
        fTimer.start(5);
    }
    int Answered() const { return fAnswered; }

private:
    void Poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        T* widget = qobject_cast<T*>(modal);
        if (widget && widget != fLast) {
            fLast = widget;
            ++fAnswered;
            fAnswer(widget);
        } else if (modal && fClock.elapsed() > fLimitMs) {
            modal->close();  // not ours, or ours did not close when answered
        }
    }

    std::function<void(T*)> fAnswer;
    int fLimitMs;
    QElapsedTimer fClock;
    QTimer fTimer;
    QPointer<T> fLast;
    int fAnswered = 0;
};

// A watch that records each message box into `seen` and presses its OK.
class TMessageBoxWatch : public TModalWatch<QMessageBox> {
public:
    TMessageBoxWatch()
        : TModalWatch<QMessageBox>([this](QMessageBox* box) {
              ++fSeen.count;
              fSeen.title = box->windowTitle();
              fSeen.text = box->text();
              fSeen.icon = box->icon();
              fSeen.buttonCount = static_cast<int>(box->buttons().size());
              fSeen.textFormat = box->textFormat();
              QAbstractButton* ok = box->button(QMessageBox::Ok);
              QTimer::singleShot(0, box, [box, ok] { ok ? ok->click() : box->reject(); });
          })
    {
    }
    const TBoxSeen& Seen() const { return fSeen; }

private:
    TBoxSeen fSeen;
};
