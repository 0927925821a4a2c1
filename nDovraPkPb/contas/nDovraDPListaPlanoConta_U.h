#pragma once
// The chart of accounts of the active office as a collapsible tree ("+" a
// collapsed synthetic row, "-" an expanded one): filtered by description
// (each matching analytic account under its synthetic ancestors; no match
// shows the nine first-level rows collapsed) or by classification (the rows
// below it, expanded), searched by keyword (Enter, F3), the chosen account
// confirmed as `pResult` when another module opens it as a picker, an
// account's registration opened ("Individual"), the chart printed. Filters
// of the rows in memory compare values; nothing typed becomes an expression.
#include "core/nGanchos.h"
#include "registration/nDMPowerParam.h"
#include <memory>
#include <vector>

class TnClientDataSet;

inline const QString nDovraSSelecioneSintetica = QStringLiteral("Selecione uma conta do tipo Sintética!");
inline const QString nDovraSSelecioneAnalitica = QStringLiteral("Selecione uma conta do tipo Analítica!");
inline const QString nDovraSTextoNaoEncontrado = QStringLiteral("Texto não encontrado!!");

class TnDovraDPListaPlanoConta : public TnDMPowerParam {
public:
    TnDovraDPListaPlanoConta();
    ~TnDovraDPListaPlanoConta() override;

    void DataModuleCreate() override;
    QString PegarVerificaSelecao() override { return QStringLiteral("CodigoEscrit"); }
    void DepoisConfigurar(TnFormProcesso* form) override;
    void Executar() override;
    bool UsaTransacao() const override { return false; }
    TnClientDataSet* FindDataSet(const QString& nome) override;

    TnClientDataSet* Grade() const { return m_cds.get(); }
    // The reports offered: "nDovraRRPlanoEspecSSaldo", none for the instance
    // "NDOVRADPLISTAPLANOCONTACONTAPAG".
    QStringList PegarRelatorios() const;

    // A key on the grid: keypad minus or Alt+Up collapses the current
    // synthetic row, keypad plus or Alt+Down expands it; true when taken.
    bool TeclaGrade(int tecla, Qt::KeyboardModifiers modificadores);
    void Recolher();
    void Expandir();
    // Enter: asks the text and searches from the current row; F3: the next
    // match (as Enter without a text searched before).
    void Pesquisar();
    void PesquisarProximo();
    // Ctrl+L: the filter put aside or restored; the tree rebuilt.
    void AlternarFiltro();
    // Ctrl+Enter: checks the row's type against pTipoSelecao, sets pResult
    // and closes the form.
    void Confirmar();
    // Double click: confirms with pSomenteSelecao "S", otherwise opens the
    // account's registration.
    void DuploClique();
    void AbrirCadastro();
    // The report "nDovraRRPlanoEspecSSaldo" of the listed rows, as PDF.
    int GerarRelatorio(const QString& arquivo);

private:
    struct TContaLista {
        int Conta = 0;
        int Tipo = 0;
        QString Classif, Descr;
        QVariant Escritorio;
        QString Nome;
    };
    void montarGrade();
    void adicionar(const TContaLista& c, bool recolhida, bool contar);
    bool procurar(const QString& texto, int inicio);
    void irParaConta(int conta);
    std::unique_ptr<TnClientDataSet> m_cds;
    std::vector<TContaLista> m_fonte;
    QString m_ultimaPesquisa;
    QString m_filtroGuardado;
    bool m_temFiltroGuardado = false;
    int m_analiticas = 0;
    int m_ultimaAnalitica = 0;
};

inline const TnGancho<void(TnDovraDPListaPlanoConta& dp, TnFormProcesso* form)>
    GanchoFormListaPlanoConta{"TnDovraDPListaPlanoConta", "ConfigurarForm"};
