// x07 --control-port: the control protocol on 127.0.0.1 alone, every command answered through
// the session, and a client that goes away leaving the program running.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/control_script.h"
#include "platform/qt/desktop_program.h"

namespace {

class ControlPort : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.path().toStdString() + "/";
        for (const char* image : {"BASIC.ROM", "TV.ROM", "APP.ROM", "FONT.ROM"})
            std::filesystem::copy_file(std::string(X07_FIRMWARE_DIR) + "/" + image, path + image);
        program = std::make_unique<DESKTOP_PROGRAM>(path);
        program->session.loop.set_fast_forward(true);
        std::string error;
        ASSERT_TRUE(program->listen_for_control(0, error)) << error;
    }
    // One round of the main loop: messages, then a frame unless the machine is held or the
    // program has ended.
    void round() {
        program->window.handle_messages();
        if (!program->window.destroyed() && !program->session.loop.held())
            program->session.loop.run_frame();
        program->window.handle_messages();
    }
    bool connect(QTcpSocket& socket) {
        socket.connectToHost(QHostAddress::LocalHost, program->control_server->port());
        for (int i = 0; i < 1000 && socket.state() != QAbstractSocket::ConnectedState; ++i)
            round();
        return socket.state() == QAbstractSocket::ConnectedState;
    }
    // Runs rounds until `count` answer lines have come.
    std::vector<std::string> answers(QTcpSocket& socket, std::size_t count) {
        std::vector<std::string> lines;
        for (int i = 0; i < 100000 && lines.size() < count; ++i) {
            round();
            while (socket.canReadLine())
                lines.push_back(socket.readLine().trimmed().toStdString());
        }
        return lines;
    }

    QTemporaryDir dir;
    std::string path;
    std::unique_ptr<DESKTOP_PROGRAM> program;
};

// The local address of the listening TCP socket at a port, as the system's table shows it
// ("0100007F" is 127.0.0.1).
std::string listening_address(quint16 port) {
    std::ifstream table("/proc/net/tcp");
    char wanted[8];
    std::snprintf(wanted, sizeof wanted, ":%04X", port);
    for (std::string line; std::getline(table, line);) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        if (state == "0A" && local.size() > 5 && local.substr(local.size() - 5) == wanted)
            return local.substr(0, local.size() - 5);
    }
    return "";
}

TEST_F(ControlPort, ListensOn127001AloneAndAnswersEveryCommand) {
    const quint16 port = program->control_server->port();
    EXPECT_EQ(program->control_server->address(), QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(listening_address(port), "0100007F");

    prepare_control_files(path);
    QTcpSocket client;
    ASSERT_TRUE(connect(client));
    std::vector<CONTROL_CASE> cases = control_script(path);
    for (const CONTROL_CASE& c : cases)
        client.write(QByteArray::fromStdString(c.command + "\n"));
    std::vector<std::string> lines = answers(client, cases.size());
    ASSERT_EQ(lines.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_NE(lines[i].find(cases[i].answer), std::string::npos) << cases[i].command << "\n"
                                                                     << lines[i];

    // A client that goes away while its command waits: the program runs on, and another
    // client is served.
    {
        QTcpSocket leaving;
        ASSERT_TRUE(connect(leaving));
        leaving.write("run 100000000\n");
        for (int i = 0; i < 10; ++i)
            round();
        leaving.abort();
    }
    for (int i = 0; i < 10; ++i)
        round();
    client.write("peek 4100\nquit\n");
    lines = answers(client, 2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "{\"ok\":true,\"command\":\"peek\",\"address\":\"4100\",\"bytes\":\"5A\"}");
    EXPECT_EQ(lines[1], "{\"ok\":true,\"command\":\"quit\"}");
    EXPECT_TRUE(program->window.destroyed());
}

} // namespace
