#pragma once

#include <QByteArray>
#include <QObject>
#include <QTcpServer>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "host/control.h"

class QTcpSocket;

// x07 --control-port N: the control protocol for programs on this computer. It listens on
// 127.0.0.1 alone; each connection is a client of its own, with its own queue of commands, one a
// line, each answered with one JSON line. A client that goes away takes its waiting commands
// with it; the program runs on.
class CONTROL_SERVER : public QObject {
  public:
    explicit CONTROL_SERVER(CONTROL_TARGET& target);
    ~CONTROL_SERVER() override;

    // Listens on 127.0.0.1 at port (0: a free one); false with the reason.
    bool listen(int port, std::string& error);
    QHostAddress address() const { return server.serverAddress(); }
    quint16 port() const { return server.serverPort(); }
    // The machine is about to be replaced: commands waiting on it end with an error.
    void machine_replacing();

  private:
    struct CLIENT {
        QTcpSocket* socket;
        std::unique_ptr<CONTROL> control;
        QByteArray partial;    // the start of a line not ended yet
        bool overlong = false; // the line in progress passed the longest a line may be
    };
    void accept();
    void read(CLIENT& client);
    void poll();
    void send(CLIENT& client, const std::vector<std::string>& answers);

    CONTROL_TARGET& target;
    QTcpServer server;
    std::vector<std::unique_ptr<CLIENT>> clients;
    // Carries waiting commands on as frames run.
    QTimer timer;
};
