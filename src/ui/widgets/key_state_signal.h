#pragma once
// Tells every view that shows whether key pairs exist (the app bars' exchange selectors, the set-up
// reminder) that a key pair was saved or deleted, so none of them keeps the state it read when built.
#include <QObject>

class KeyStateSignal : public QObject
{
    Q_OBJECT
public:
    static KeyStateSignal &shared();

signals:
    // A key pair was saved or deleted.
    void changed();
    // A selector changed the selected exchange (the first pair of an account selects one).
    void selectionChanged();
};
