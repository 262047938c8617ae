#pragma once
// Which floating tool panels of the main window are shown. Seven published
// flags, all false at construction, and a non-owning pointer to the host
// controller that the main view records when it comes on screen.

#include <QObject>
#include <QPointer>

namespace corvexa {

class HostController;

class FloatingPanelManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool showScratch READ showScratch WRITE setShowScratch NOTIFY showScratchChanged)
    Q_PROPERTY(bool showAgeDivisions READ showAgeDivisions WRITE setShowAgeDivisions NOTIFY showAgeDivisionsChanged)
    Q_PROPERTY(bool showGymnastEvents READ showGymnastEvents WRITE setShowGymnastEvents NOTIFY showGymnastEventsChanged)
    Q_PROPERTY(bool showAthleteFilter READ showAthleteFilter WRITE setShowAthleteFilter NOTIFY showAthleteFilterChanged)
    Q_PROPERTY(bool showImport READ showImport WRITE setShowImport NOTIFY showImportChanged)
    Q_PROPERTY(bool showSettings READ showSettings WRITE setShowSettings NOTIFY showSettingsChanged)
    Q_PROPERTY(bool showProjectPicker READ showProjectPicker WRITE setShowProjectPicker NOTIFY showProjectPickerChanged)

public:
    explicit FloatingPanelManager(QObject* parent = nullptr);

    // The scratch panel floats over the main window.
    bool showScratch() const { return showScratch_; }
    void setShowScratch(bool value);
    // Declared only.
    bool showAgeDivisions() const { return showAgeDivisions_; }
    void setShowAgeDivisions(bool value);
    // The gymnast setup area shows its "Assign to Events" column.
    bool showGymnastEvents() const { return showGymnastEvents_; }
    void setShowGymnastEvents(bool value);
    bool showAthleteFilter() const { return showAthleteFilter_; }
    void setShowAthleteFilter(bool value);
    // Raised on "importCSV" and "openSettings"; no view reads them.
    bool showImport() const { return showImport_; }
    void setShowImport(bool value);
    bool showSettings() const { return showSettings_; }
    void setShowSettings(bool value);
    // The dashboard's project picker is up.
    bool showProjectPicker() const { return showProjectPicker_; }
    void setShowProjectPicker(bool value);

    HostController* hostController() const;
    void setHostController(HostController* host);

Q_SIGNALS:
    void showScratchChanged();
    void showAgeDivisionsChanged();
    void showGymnastEventsChanged();
    void showAthleteFilterChanged();
    void showImportChanged();
    void showSettingsChanged();
    void showProjectPickerChanged();

private:
    bool showScratch_ = false;
    bool showAgeDivisions_ = false;
    bool showGymnastEvents_ = false;
    bool showAthleteFilter_ = false;
    bool showImport_ = false;
    bool showSettings_ = false;
    bool showProjectPicker_ = false;
    QPointer<HostController> hostController_;
};

} // namespace corvexa
