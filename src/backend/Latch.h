#pragma once

#include <QCoro/QCoroTask>
#include <QObject>

// A one-shot gate: waiters resume once it opens, later waiters pass at once.
// Lets concurrent callers share one operation's outcome.
class Latch : public QObject {
    Q_OBJECT
public:
    void open();
    QCoro::Task<void> wait();

Q_SIGNALS:
    void opened();

private:
    bool m_open = false;
};
