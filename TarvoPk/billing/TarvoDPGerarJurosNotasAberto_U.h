#pragma once
// Interest on open invoices: the receivables of an office not fully received,
// of clients whose contract runs, less what was received and discounted,
// charged interest up to a base date; the interest is summed per client in a
// grid the user reviews ("Gerar" Sim/Não, "Juros" editable), then written as
// one variable service per marked client under a chosen office service.
#include "registration/nDMPowerParam.h"
#include "data/nClientDataSet.h"
#include "core/Decimal.h"
#include <QDate>
#include <map>
#include <set>
#include <memory>

class TTarvoDPGerarJurosNotasAberto : public TnDMPowerParam {
public:
    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    void Executar() override;
    // The form's save action: writes the variable services.
    void actGravarExecute() override;
    TnClientDataSet* FindDataSet(const QString& nome) override;

    // One row per client: CodigoCliente, NomeCliente, Juros, Gerar (1 Sim, 0 Não).
    TnClientDataSet* nClientDataSet() const { return m_grade.get(); }

    // One variable service per row marked "Sim" with interest above 0, in
    // one transaction; the rows written are marked "Não". Returns how many.
    int GerarServicosVariaveis();
    // The popup's marks, over every row.
    void actMarcarTodasExecuteClick();    // "Inverter Seleção"
    void actMarcarTodasSimExecuteClick(); // "Marcar todas para Sim"
    void actMarcarTodasNaoExecuteClick(); // "Marcar todas para Não"
    // A key typed on the current row outside the interest column: Enter
    // toggles "Gerar", S/s sets it, N/n clears it. False when the key means
    // nothing there.
    bool TeclaGrade(QChar tecla);
    // The enabling rules of the panel for a calculation type ("1", "2", "3").
    void AplicarTipoCalculo(const QString& tipo);

    static QString MsgNenhumGerado() { return QStringLiteral("Nenhum serviço variável gerado."); }
    static QString MsgGerados() { return QStringLiteral("%1 serviços variáveis gerados com sucesso."); }
    // A client whose interest of the service and date is stored already (an
    // earlier generation, another desktop meanwhile): client, date.
    static QString MsgJaGerado()
    {
        return QStringLiteral("Os juros do cliente %1 em %2 já foram gerados neste serviço: não foram gerados de novo.");
    }

    // A save after the panel's office was changed since the listing: the
    // listing's office, the panel's.
    static QString MsgOutroEscritorio()
    {
        return QStringLiteral("Os juros listados são do escritório %1 e o painel indica o escritório %2: calcule os juros "
                              "novamente antes de gerar.");
    }

private:
    // What a listing computed the interest from: the panel as it was run.
    struct TnCalculo {
        int Escrit = 0, Tipo = 1, Moeda = 0;
        QDate DataBase, DataBaseJuros;
        Decimal Percentual;
        QString Clientes;
    };
    struct TnJurosCliente {
        QString Nome;
        Decimal Juros;
    };
    // The interest of each client on what is stored now; the calculation's
    // notices go to the messages when `avisar`.
    std::map<int, TnJurosCliente> calcular(const TnCalculo& c, bool avisar);
    void marcar(const std::function<int(int)>& novo);
    std::unique_ptr<TnClientDataSet> m_grade;
    // The listing the grid shows: its panel and the interest it computed per
    // client. The save writes a client's interest only while what is stored
    // still gives the same.
    TnCalculo m_calculo;
    std::map<int, Decimal> m_listados;
    // The interest services of the office (origin 2) stored when the grid
    // was listed, and those this process wrote since: "service date seq" by
    // client. A client that has another one at the save was charged by
    // another run after the listing, and the save is refused.
    std::map<int, std::set<QString>> m_cobrados;
    std::map<int, std::set<QString>> lerCobrados(int escrit) const;
};
