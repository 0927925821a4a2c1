#pragma once
// Loading the tax-transparency rate tables the IBPT institute publishes (one
// ";"-separated file per state, the state in characters 13-14 of the file
// name): missing services and rates are inserted and, on request, existing
// rates of the file's state and validity period are overwritten; what is
// stored is read and the rates written in one transaction, under the lock of
// the rates, so a load of another desktop at the same time writes no rate a
// second time. Then the services whose descriptions repeat are listed. A
// malformed file stops the run before anything is written.
#include "core/Decimal.h"
#include "core/nGanchos.h"
#include "registration/nDMPowerParam.h"
#include <QDate>
#include <QStringList>
#include <vector>

class TTarvoDPAtualizarIndiceIBPTLeiTransp : public TnDMPowerParam {
public:
    enum TnTipoLocal { loArquivoUnico = 0, loVariosArquivos = 1 };
    enum TnProcessamento { poNaoImportados = 0, poAtualizarQdoExiste = 1 };

    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    void Executar() override;
    // All statements run in one transaction of the run's own.
    bool UsaTransacao() const override { return false; }
    // A run that found nothing to write only read: its own message says so.
    bool SomenteConsulta() const override { return FNadaAGravar; }

    // The path fields follow "Tipo do Local": one file or a folder.
    void AplicarTipoLocal();

    // A row split at ";", text optionally between double quotes ("" inside
    // quotes is one quote).
    static QStringList DividirLinha(const QString& linha);
    // The file's bytes as text: UTF-8 when they are valid UTF-8 (a leading
    // BOM dropped), otherwise Windows-1252.
    static QString DecodificarArquivo(const QByteArray& bytes);
    // The state of a rate file: characters 13-14 of its name; empty when
    // they name no Brazilian state.
    static QString EstadoDoArquivo(const QString& caminho);

    static QString SiteOrientacoes() { return QStringLiteral("https://www.ibpt.org.br/Site/PassoPasso"); }
    static QString TextoOrientacoes()
    {
        return QStringLiteral("Não Possui os arquivos? Clique no link ao lado e siga as intruções, é prático, é rápido!");
    }
    int CountReg() const { return FCountReg; }

private:
    struct Comando {
        QString sql;
        QVariantList valores;
    };
    void lerArquivo(const QString& caminho);
    int FTipoLocal = 0;
    int FProcessamento = 0;
    int FCountReg = 0;
    bool FNadaAGravar = false;   // the last run found nothing to write
    QStringList FListaArquivo;
    std::vector<Comando> FComandos;
};

inline const TnGancho<void(TTarvoDPAtualizarIndiceIBPTLeiTransp& dp, TnFormProcesso* form)>
    GanchoFormAtualizarIndiceIBPT{"TTarvoDPAtualizarIndiceIBPTLeiTransp", "ConfigurarForm"};
