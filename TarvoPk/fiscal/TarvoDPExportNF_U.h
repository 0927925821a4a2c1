#pragma once
// Exporting the service invoices of a period (with their items, tax lines,
// receivables and clients, and the registrations they rest on) into another
// database of this schema: an SQLite file or a PostgreSQL server. The whole
// copy is one transaction on the destination: a failure or a cancel leaves
// it as it was.
#include "core/nGanchos.h"
#include "registration/nDMPowerParam.h"
#include <QDate>
#include <functional>
#include <memory>

class TnDMConexao;
class TnTransf;

class TTarvoDPExportNF : public TnDMPowerParam {
public:
    TTarvoDPExportNF();
    ~TTarvoDPExportNF() override;
    // The form masks the password as it is typed.
    void DepoisConfigurar(TnFormProcesso* form) override;
    void ValidarDado() override;
    void Executar() override;
    // The module's own database is only read.
    bool UsaTransacao() const override { return false; }
    bool SomenteConsulta() const override { return true; }

    // The user asks to stop: the steps not yet copied report it and the
    // copy is undone.
    void Abortar();
    bool AbortoPedido() const { return FAbortar; }

    // The 42 column settings: columns written as NULL in the destination.
    static QStringList CamposNulos();
    // The user and the password taken when the parameters leave them blank
    // (settings "exportnf/usuario" and "exportnf/senha").
    static QString UsuarioPadrao();
    static QString SenhaPadrao();
    static constexpr int kPassos = 15;

private:
    void conectarDestino();
    void carregarExportacao();
    QString FCodigoEscrit;
    QDate FDataInicial, FDataFinal;
    QString FArquivo, FUsuario, FSenha;
    int FBanco = 0;
    std::unique_ptr<TnDMConexao> FConexaoDestino;
    TnTransf* FTransf = nullptr;
    bool FAbortar = false;
};

inline const TnGancho<void(TTarvoDPExportNF& dp, TnFormProcesso* form)> GanchoFormExportNF{"TTarvoDPExportNF",
                                                                                          "ConfigurarForm"};
