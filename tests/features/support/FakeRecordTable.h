#pragma once

#include "features/support/Gate.h"
#include "support/AppFakes.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QUuid>

#include <optional>

namespace tw::test {

// The scripted backend of one kind of record for the screens' fake services.
// Each call takes what is scripted at the moment it is made (rows, failure,
// gate), then waits on its gate, so a test can hold an early answer back and
// let a later one overtake it.
template <typename Record> struct FakeRecordTable {
    QList<Record> rows;
    std::optional<QString> listFailure;
    std::optional<QString> writeFailure;
    QPointer<Gate> listGate;
    QPointer<Gate> writeGate;
    int listCalls = 0;
    int writeCalls = 0;
    QList<QUuid> removed;

    QCoro::Task<QList<Record>> list() {
        ++listCalls;
        const QList<Record> answer = rows;
        const std::optional<QString> failure = listFailure;
        co_await passGate(listGate);
        if (failure)
            throw FakeError(*failure);
        co_return answer;
    }

    // Answers a write with `stored` (what the backend would send back).
    QCoro::Task<Record> write(Record stored) {
        ++writeCalls;
        const std::optional<QString> failure = writeFailure;
        co_await passGate(writeGate);
        if (failure)
            throw FakeError(*failure);
        co_return stored;
    }

    QCoro::Task<void> remove(QUuid id) {
        QCoro::Task<Record> answering = write(Record{});
        co_await answering;
        removed.append(id);
    }
};

} // namespace tw::test
