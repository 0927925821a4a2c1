/*
 * Brings the managerial balances of an office to zero at a base date, or takes such a zeroing
 * back. ValidarDado asks for confirmation and leaves the office and the date in fields that
 * Executar works from, so it has to run first. Executar of both classes takes the office's lock
 * before it touches DOVRAZERAMENTOGER. The zeroing computes a trial balance up to the base date,
 * hands its items to a TnZeramentoGer with a direction taken from the group's nature, and saves
 * them together; the cancellation is a single delete by date and office.
 */
#include "nDovraDPZeramentoSaldoGer_U.h"
#include "transacoes/BalanceteGerencial.h"
#include "transacoes/FuncoesTransacao.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include "campos/DOVRACFGCENTROCUSTO.h"
#include "campos/DOVRACFGFINANCEIRO.h"

N_REGISTRAR_CLASSE(TnDovraDPZeramentoSaldoGer);
N_REGISTRAR_CLASSE(TnDovraDPCancelarZeramentoSaldoGer);

namespace {

// The order matters: the dialog's answer is compared with 0, the position of "Sim", and anything
// else aborts.
const QStringList kSimNao{QStringLiteral("Sim"), QStringLiteral("Não")};
const QString kJaZeradoGer =
    QStringLiteral("Não houve lançamentos para o zeramento. Verifique se o zeramento já foi realizado.");
const QString kNadaAZerarGer = QStringLiteral("Não houve lançamentos para o zeramento. ");

// The managerial zeroing rows of an office, held until the run's commit: a
// zeroing or a cancellation of another desktop waits for it.
void travarZeramentosGer(int escrit)
{
    nDMSQLDataSet().BloquearNumeracao(QStringLiteral("DOVRAZERAMENTOGER"), QStringLiteral("DATAZERAGER"), escrit);
}

bool jaZeradoGer(int escrit, const QDate& data)
{
    return PegarTemRegistro(QStringLiteral("DOVRAZERAMENTOGER"),
                            TnCondicao(QStringLiteral("CODIGOESCRIT = ? and DATAZERAGER = ?"), {escrit, data}));
}

void edicaoEscritorioGer(TnDMPowerParam& dp)
{
    // Product 0 has the user enter the office, so the parameter is shown and made mandatory; for
    // other products it is left as it was.
    if (PegarProduto() == 0) {
        dp.Param(QStringLiteral("pCodigoEscrit")).Visible = true;
        dp.Param(QStringLiteral("pCodigoEscrit")).Required = true;
    }
}

// Refuses a base date before the office's start of use (an office without
// financial configuration passes).
bool antesDoInicio(TnDMPowerParam& dp, int escrit, const QDate& base)
{
    const QDate inicio = PegarValorCampo(campos::DOVRACFGFINANCEIRO::Tabela, campos::DOVRACFGFINANCEIRO::DATAINICIOUTILDOVRA,
                                         TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {escrit}))
                             .toDate();
    // A missing start date is not valid and lets the run pass. With a start on the 10th, a base on
    // the 9th is refused and one on the 10th passes.
    if (inicio.isValid() && inicio > base) {
        dp.Msg(ntMsgAviso, QStringLiteral("Data Base é menor que a data incial de utilização do financeiro. Verifique!"));
        return true;
    }
    return false;
}

} // namespace

int TnDovraDPZeramentoSaldoGer::Direcao(int natureza, const Decimal& valor)
{
    // Nature 1 with 120 gives -1 and with -120 gives 1; any other nature turns both round. A value
    // of zero gives -1 in either branch.
    if (natureza == 1) return valor.sign() < 0 ? 1 : -1;
    return valor.sign() > 0 ? 1 : -1;
}

void TnDovraDPZeramentoSaldoGer::DataModuleCreate() { TnDMPowerParam::DataModuleCreate(); }

QString TnDovraDPZeramentoSaldoGer::PegarVerificaSelecao()
{
    return PegarProduto() == 2 ? QStringLiteral("CodigoEscrit") : QString();
}

void TnDovraDPZeramentoSaldoGer::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    edicaoEscritorioGer(*this);
}

void TnDovraDPZeramentoSaldoGer::ValidarDado()
{
    TnDMPowerParam::ValidarDado();
    if (nMessageDlg(QStringLiteral("Deseja continuar com o zeramento para esta Data Base?"), mtInformation, kSimNao) != 0)
        throw EAbort();
    FDataBase = Param(QStringLiteral("pDataBase")).GetAsDate();
    FCodigoEscrit = Param(QStringLiteral("pCodigoEscrit")).GetAsInteger();
    if (antesDoInicio(*this, FCodigoEscrit, FDataBase)) throw EAbort();
    // An early answer for the user, taken without the lock; Executar asks again and that answer
    // decides.
    if (jaZeradoGer(FCodigoEscrit, FDataBase)) {
        Msg(ntMsgAviso, kJaZeradoGer);
        throw EAbort();
    }
}

void TnDovraDPZeramentoSaldoGer::Executar()
{
    TnDMPowerParam::Executar();
    // Asked again in the run's transaction, under the office's lock: another
    // desktop may have zeroed the date since the parameters were checked.
    travarZeramentosGer(FCodigoEscrit);
    if (jaZeradoGer(FCodigoEscrit, FDataBase)) {
        Msg(ntMsgAviso, kJaZeradoGer);
        throw EAbort();
    }
    TnBalancete balancete;
    balancete.CodigoEscrit = FCodigoEscrit;
    balancete.ConsiderarZeramentos = true;
    balancete.DataInicial = QDate();
    balancete.DataFinal = FDataBase;
    balancete.SomenteComSaldo = false;
    balancete.ProcessarDados();
    // The nine columns come back as one list in the order named, so group g sits at index g - 1.
    // The natures are read without regard to the office.
    const QVariantList naturezas = PegarValorCampo(campos::DOVRACFGCENTROCUSTO::Tabela,
                                                   QStringLiteral("NATURGRUPO1, NATURGRUPO2, NATURGRUPO3, NATURGRUPO4, NATURGRUPO5, "
                                                                  "NATURGRUPO6, NATURGRUPO7, NATURGRUPO8, NATURGRUPO9"))
                                       .toList();
    TnZeramentoGer zeramento(FCodigoEscrit, FDataBase);
    SetProgressoVisivel(true);
    // The destructor hides the progress display, so it also goes away when an EAbort below or an
    // exception from the save leaves the method.
    struct TEsconder {
        TnDMPowerParam& dp;
        ~TEsconder() { dp.SetProgressoVisivel(false); }
    } esconder{*this};
    // The list holds indexes into Centros(), not cost centre codes.
    const QList<int> ordem = balancete.OrdemProfundidade();
    ConfigurarProgressoParcial(int(ordem.size()), QString());
    for (const int i : ordem) {
        const TnCentroBalancete& c = balancete.Centros()[size_t(i)];
        const QString texto = QStringLiteral("Gerando zeramento centro de custo ") + QString::number(double(c.CodigoCentroCusto));
        IncProgressoParcial(texto);
        // The first character of the classification is the group: "3.01" gives g = '3', index 2
        // and so NATURGRUPO3. An empty classification, a leading 0 or a letter falls back to
        // nature 1, as does a list too short for the index.
        const QChar g = c.ClassifCentroCusto.isEmpty() ? QChar() : c.ClassifCentroCusto.at(0);
        const int n = g.isDigit() && g != u'0' ? naturezas.value(g.digitValue() - 1, 1).toInt() : 1;
        for (const TnItemBalancete& item : balancete.RetornaListaAnalitica(c.CodigoCentroCusto)) {
            IncProgressoParcial(texto + QStringLiteral(" conta ") + QString::number(item.CodigoConta));
            zeramento.AddItem(item.CodigoCentroCusto, item.CodigoConta, Direcao(n, item.Valor), item.Valor);
        }
    }
    // Catches a balance without a single item. Items whose value is zero can pass here and are
    // caught after the save, by the number of rows written.
    if (zeramento.Count() == 0) {
        Msg(ntMsgAviso, kNadaAZerarGer);
        throw EAbort();
    }
    IncProgressoParcial(QStringLiteral("Salvando lançamentos de zeramento gerencial no banco de dados..."));
    const int gravados = zeramento.SalvarLancamentosZeramento();
    if (gravados == 0) {
        // Every balance already at zero: nothing was written.
        Msg(ntMsgAviso, kNadaAZerarGer);
        throw EAbort();
    }
    Msg(ntMsgConfirmacao,
        QStringLiteral("Zeramento com sucesso! Foram criados ") + QString::number(gravados) + QStringLiteral("  lançamentos automáticos."));
}

// ---------------------------------------------------------------- cancellation

void TnDovraDPCancelarZeramentoSaldoGer::DataModuleCreate() { TnDMPowerParam::DataModuleCreate(); }

QString TnDovraDPCancelarZeramentoSaldoGer::PegarVerificaSelecao()
{
    return PegarProduto() == 2 ? QStringLiteral("CodigoEscrit") : QString();
}

void TnDovraDPCancelarZeramentoSaldoGer::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    edicaoEscritorioGer(*this);
}

void TnDovraDPCancelarZeramentoSaldoGer::ValidarDado()
{
    TnDMPowerParam::ValidarDado();
    if (nMessageDlg(QStringLiteral("Deseja continuar com o cancelamento do zeramento para esta Data Base?"), mtInformation,
                    kSimNao) != 0)
        throw EAbort();
    FDataBase = Param(QStringLiteral("pDataBase")).GetAsDate();
    FCODIGOESCRIT = Param(QStringLiteral("pCodigoEscrit")).GetAsInteger();
    // No check for an existing zeroing here: Executar learns from the number of deleted rows
    // whether there was one.
    if (antesDoInicio(*this, FCODIGOESCRIT, FDataBase)) throw EAbort();
}

void TnDovraDPCancelarZeramentoSaldoGer::Executar()
{
    TnDMPowerParam::Executar();
    // The same lock as the zeroing takes, and before the delete, so the two wait for each other
    // within an office.
    travarZeramentosGer(FCODIGOESCRIT);
    const int n = ExecutarSQLDireto(QStringLiteral("delete from DOVRAZERAMENTOGER where DATAZERAGER = ? and CODIGOESCRIT = ?"),
                                    {FDataBase, FCODIGOESCRIT});
    if (n < 1) Msg(ntMsgAviso, QStringLiteral("Não foram encontrados lançamentos de zeramento nesta data."));
    else Msg(ntMsgConfirmacao, QStringLiteral("Foram cancelados %1 lançamentos de zeramento.").arg(n));
}
