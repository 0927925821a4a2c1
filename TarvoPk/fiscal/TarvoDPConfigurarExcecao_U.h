#pragma once
// How each service of the office's registry enters the base of one tax
// exception (ISS, IRRF or INSS): added (1), subtracted (-1), ignored (0) or
// not configured (no row). Every service is shown in one grid with its base;
// the user changes one row (keys D, S, I; Ctrl+Del clears), all rows at
// once or clears them, and saving writes only what differs from what was
// loaded: deletions, then updates, then insertions, in one transaction.
// One implementation; each tax is a class of its own below.
#include <QHash>
#include "registration/nDMPowerParam.h"
#include <functional>
#include <memory>
#include <vector>

class TnClientDataSet;

// What sets the members of the family apart.
struct TnExcecaoImpostoDef {
    QString Imposto;          // "ISS", "IRRF", "INSS"
    QString Parametro;        // pCodigoExcecaoISS
    QString TabelaExcecao;    // EXCECAOISS
    QString ColunaExcecao;    // CODIGOEXCECAOISS
    QString TabelaServico;    // EXCECAOISSSERVICOESCRIT
    QString ColunaBase;       // BASEISS
};

class TTarvoDPConfigurarExcecao : public TnDMPowerParam {
public:
    explicit TTarvoDPConfigurarExcecao(TnExcecaoImpostoDef def);
    ~TTarvoDPConfigurarExcecao() override;

    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    // The exception must exist.
    void ValidarDado() override;
    // Loads the grid (writes nothing).
    void Executar() override;
    bool SomenteConsulta() const override { return true; }
    // Writes the difference between the grid and what was loaded.
    void actGravarExecute() override;
    // Drops every change since loading and loads again.
    void actCancelarExecute();

    TnClientDataSet* nClientDataSet() const { return m_grade.get(); }
    TnClientDataSet* FindDataSet(const QString& nome) override;
    const TnExcecaoImpostoDef& Def() const { return m_def; }
    int CodigoExcecao() const { return FCodigoExcecao; }

    // A key on the current row: D (-1), S (1), I (0); false when not one.
    bool Tecla(QChar c);
    // Clears the current row's base.
    void actLimparConfiguracoes();
    // Every row to `valor`, or every row cleared when `valor` is -2.
    void ConfigurarMarcarTodas(int valor);
    // The row (0-based) differs from what was loaded: drawn green.
    bool Alterada(int linha) const;
    bool TemAlteracao() const { return m_temAlteracao; }
    std::function<void()> OnEstadoAlterado;

private:
    void carregar();
    void setTemAlteracao(bool v);
    QVariant base() const;
    void gravarBase(const QVariant& v);
    int lerCodigoExcecao();
    TnExcecaoImpostoDef m_def;
    std::unique_ptr<TnClientDataSet> m_grade;
    // The base each row (0-based) had when loaded (null: not configured).
    std::vector<QVariant> m_carregado;
    // The base each service was listed with (null: no row), by service.
    QHash<int, QVariant> m_listados;
    int FCodigoExcecao = -1;
    bool m_temAlteracao = false;
    bool m_editando = false;
};

class TTarvoDPConfigurarExcecaoISS : public TTarvoDPConfigurarExcecao {
public:
    TTarvoDPConfigurarExcecaoISS();
};

class TTarvoDPConfigurarExcecaoIRRF : public TTarvoDPConfigurarExcecao {
public:
    TTarvoDPConfigurarExcecaoIRRF();
    // Loads without a transaction around the run.
    bool UsaTransacao() const override { return false; }
};

class TTarvoDPConfigurarExcecaoINSS : public TTarvoDPConfigurarExcecao {
public:
    TTarvoDPConfigurarExcecaoINSS();
};
