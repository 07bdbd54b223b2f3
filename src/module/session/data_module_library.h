#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

#include "platform/db/database.h"
#include "platform/i18n/language_dispatcher.h"
#include "platform/i18n/localizer.h"
#include "style_repository.h"

namespace session {

// A list of stored images (kept as data; nothing in the module draws them).
struct ImageList {
    QString name;
    int count;
    int width;
    int height;
    bool transparent;
};

// The module's one non-visual container: the database component behind the alias Data_Base, the
// language dispatcher, the grid localizer, the style repository and the image lists.
class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    explicit TDataModule_Library(QObject* owner = nullptr);
    ~TDataModule_Library() override;

    i18n::LanguageDispatcher* siLangDispatcher_Main;
    std::unique_ptr<db::Database> Database1;
    ImageList imageListVeiculos{"imageListVeiculos", 30, 256, 150, true};
    ImageList ImageListCheckListVeiculos{"ImageListCheckListVeiculos", 30, 256, 150, true};
    ImageList ImageListPneus{"ImageListPneus", 2, 48, 70, true};
    i18n::Localizer cxLocalizer;
    StyleRepository Main_StyleRepository;

    // Makes a company current in the database session.
    void SetEmpresa(double codigo_empresa);

    // The stored parameter list of Database1 (with this installation's settings filled in).
    static std::vector<std::string> StoredParams();

private:
    void DataModuleCreate();
    void Database1AfterConnect(db::Database& sender);
};

// The single instance, created at load and freed by LibExit.
extern QPointer<TDataModule_Library> DataModule_Library;

// Path of the translation file: the folder of the running program (the host), not of this module.
QString TranslationFilePath();

} // namespace session
