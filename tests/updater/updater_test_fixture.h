#pragma once

#include "tests/support/recording_launcher.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_run_dir.h"
#include "updater/scratch_folder.h"
#include "updater/transfer_component.h"
#include "updater/updater.h"
#include "updater/updater_window.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// A transfer component whose transfers end when the test says so; it keeps what it was asked.
class ControlledTransfer : public TransferComponent {
  public:
    // Kept apart from the component and shared with the test, so it can still be read after the
    // component is gone.
    struct Record {
        std::vector<TransferParams> starts;
        int32_t bytes = 0;
        QString fileName;
        int releases = 0;
        // Runs inside ReleaseTransfer, after the count has gone up; an empty function is skipped.
        std::function<void()> onRelease;
    };

    explicit ControlledTransfer(std::shared_ptr<Record> record) : record_(std::move(record)) {}
    void StartTransfer(const TransferParams& params) override { record_->starts.push_back(params); }
    int32_t TransferredBytes() const override { return record_->bytes; }
    QString TransferFileName() const override { return record_->fileName; }
    void ReleaseTransfer() override {
        ++record_->releases;
        if (record_->onRelease) {
            record_->onRelease();
        }
    }

  private:
    std::shared_ptr<Record> record_;
};

// A server check that answers with a status the test chooses.
class FixedServerCheck : public ServerCheck {
  public:
    int HeadStatus(const QString& url) override {
        asked << url;
        return status;
    }
    int status = 200;
    QStringList asked;
};

// The fields that every start of a transfer sets, list and entries alike.
inline void ExpectTransferFields(const TransferParams& p, const QString& url, int32_t option6,
                                 const QString& localFile) {
    EXPECT_EQ(p.option1, 4096);
    EXPECT_EQ(p.url, url);
    EXPECT_EQ(p.option7, 0);
    EXPECT_EQ(p.option11, 1000);
    EXPECT_EQ(p.option6, option6);
    EXPECT_EQ(p.localFile, localFile);
    EXPECT_EQ(p.option8, 5000);
    EXPECT_EQ(p.option9, 5001);
    EXPECT_EQ(p.option10, 10000);
    EXPECT_EQ(p.option12, 20480);
    // A std::function cannot be compared with another, so only its presence is checked.
    EXPECT_TRUE(p.callback);
}

// One updater in a fresh run directory and scratch folder, its window shown.
class UpdaterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Set before the updater is made, so that cache paths Qt derives from this variable fall
        // into the temporary folder.
        qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
        MakeUpdater([this] { return std::make_unique<ControlledTransfer>(transfers); });
    }

    void MakeUpdater(Updater::TransferFactory factory, ServerCheck* check = nullptr) {
        updater =
            std::make_unique<Updater>(std::move(factory), check ? *check : fixedCheck, dialogs,
                                      launcher, [this](int code) { exitCodes.push_back(code); });
        updater->Start();
    }

    UpdaterWindow* Window() const { return updater->window(); }
    template <typename W> W* Control(const char* name) const {
        return Window()->findChild<W*>(QString::fromUtf8(name));
    }
    void Click(const char* name) const {
        QTest::mouseClick(Control<QPushButton>(name), Qt::LeftButton);
    }
    // Reports the end of the latest transfer, as the component does from its thread; a file
    // that arrived is named by the component as its target from then on.
    void EndLatestTransfer(int32_t size = -1, bool arrived = true) const {
        transfers->fileName = arrived ? transfers->starts.back().localFile : QString();
        const TransferCallback& callback = transfers->starts.back().callback;
        if (size >= 0) {
            callback(TransferEventTotalSize, 0, size, 0, 0);
        }
        callback(TransferEventEnded, 0, 0, 0, 0);
    }
    QString ListFile() const { return ListFilePath(); }
    void WriteList(const QByteArray& bytes) const {
        QFile file(ListFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    bool WindowGone() const { return updater->window() == nullptr; }

    QTemporaryDir cache;
    TempRunDir run;
    ScriptedDialogs dialogs;
    RecordingLauncher launcher;
    FixedServerCheck fixedCheck;
    std::shared_ptr<ControlledTransfer::Record> transfers =
        std::make_shared<ControlledTransfer::Record>();
    std::vector<int> exitCodes;
    // Declared last and so destroyed first, while the dialogs, launcher, check and record handed
    // to it still exist.
    std::unique_ptr<Updater> updater;
};
