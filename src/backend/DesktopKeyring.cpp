/*
 * Carries out a KeyringRequest as a QtKeychain job under the service name. The job's finished
 * signal answers the request with Done, NotFound or Refused, unless the request no longer exists
 * by then.
 */
#include "backend/DesktopKeyring.h"

#include <qt6keychain/keychain.h>

#include <QPointer>

namespace {

// Read and remove jobs need only the key, which ask sets; a write also carries the request's value
// as binary data.
QKeychain::Job* keyringJobFor(const QString& service, const KeyringRequest& request) {
    switch (request.kind()) {
    case KeyringRequest::Kind::Read:
        return new QKeychain::ReadPasswordJob(service);
    case KeyringRequest::Kind::Write: {
        auto* job = new QKeychain::WritePasswordJob(service);
        job->setBinaryData(request.value());
        return job;
    }
    case KeyringRequest::Kind::Remove:
        return new QKeychain::DeletePasswordJob(service);
    }
    return nullptr;
}

} // namespace

void DesktopKeyring::ask(KeyringRequest& request) {
    QKeychain::Job* job = keyringJobFor(m_service, request);
    job->setKey(request.key());
    // A secret must not land in QtKeychain's plain-text settings file.
    job->setInsecureFallback(false);
    // The job outlives a request that was given up on, and deletes itself
    // if its answer ever comes.
    job->setAutoDelete(true);
    // A guarded pointer: an answer that arrives after the request was destroyed is dropped instead
    // of touching freed memory.
    QPointer<KeyringRequest> asker(&request);
    // The job is the connection's context, so the connection ends when the job deletes itself.
    QObject::connect(job, &QKeychain::Job::finished, job, [asker](QKeychain::Job* done) {
        if (!asker)
            return;
        switch (done->error()) {
        case QKeychain::NoError: {
            QByteArray data;
            // Only a read yields data; a successful write or removal answers Done with empty data.
            if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done))
                data = read->binaryData();
            asker->answer(KeyringRequest::Outcome::Done, data);
            return;
        }
        case QKeychain::EntryNotFound:
            asker->answer(KeyringRequest::Outcome::NotFound);
            return;
        // Every other keychain error is a refusal that carries the job's own error text.
        default:
            asker->answer(KeyringRequest::Outcome::Refused, {}, done->errorString());
            return;
        }
    });
    job->start();
}
