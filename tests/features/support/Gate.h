#pragma once

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

namespace tw::test {

// Holds a fake's answer until the test opens it, so a test decides the order
// in which answers arrive instead of hoping a delay decides it.
class Gate : public QObject {
    Q_OBJECT
public:
    bool isOpen() const { return m_open; }
    void open() {
        m_open = true;
        Q_EMIT opened();
    }

Q_SIGNALS:
    void opened();

private:
    bool m_open = false;
};

inline QCoro::Task<void> passGate(QPointer<Gate> gate) {
    if (gate && !gate->isOpen())
        co_await qCoro(gate.data(), &Gate::opened);
}

} // namespace tw::test
