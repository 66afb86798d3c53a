#pragma once

#include <QObject>
#include <QPointer>

class KeyringStatus;
class ShellErrorLine;

// Puts the keyring's notice (the sign-in will not be remembered on this
// computer) on the shell's error line: at once when the keyring refuses while
// the shell shows, or when the shell appears after a refusal that no screen
// has told the user about yet. Said once per run, in whichever window says it
// first.
class KeyringNotice : public QObject {
    Q_OBJECT
public:
    explicit KeyringNotice(ShellErrorLine& line);

    void bind(KeyringStatus* keyring);

private:
    void sayIfUnsaid();

    ShellErrorLine& m_line;
    QPointer<KeyringStatus> m_keyring;
};
