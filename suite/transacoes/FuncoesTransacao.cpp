#include "FuncoesTransacao.h"
#include "DialogoTransacao.h"
#include "DovraMensagens.h"
#include "DovraClassificacao.h"
#include "Transacao.h"
#include "cadastros/nDocumentoFederal.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "registration/nDMPowerParam.h"
#include "registration/nFormInterface.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "registration/nDireitoUsuario.h"
#include "campos/DOVRACONTA.h"
#include <QSettings>
#include <atomic>
#include <limits>
#include <optional>

namespace {
std::atomic<int> g_produto{-1};
}

int PegarProduto()
{
    const int p = g_produto.load();
    if (p >= 0) return p;
    return QSettings().value(QStringLiteral("transacoes/produto"), 0).toInt();
}

void SetProduto(int produto) { g_produto.store(produto); }

QString NomeDireitoTransacao(int direito, int finalidade)
{
    static const char* const operacoes[] = {"Recebimento", "Pagamento", "Movimentacao"};
    static const char* const tipos[] = {"Ler", "Inserir", "Alterar", "Excluir"};
    const QString op = finalidade >= 1 && finalidade <= 3 ? QString::fromLatin1(operacoes[finalidade - 1]) : QString();
    const QString tipo = direito >= 0 && direito <= 3 ? QString::fromLatin1(tipos[direito]) : QString();
    return QStringLiteral("dirTransacao%1%2").arg(op, tipo);
}

bool UsuarioTemDireito(int direito, int finalidade)
{
    return nDMDireitoUsuario().TemDireito(NomeDireitoTransacao(direito, finalidade));
}

void ValidarUsuarioTemDireito(int direito, int finalidade)
{
    if (UsuarioTemDireito(direito, finalidade)) return;
    static const char* const acoes[] = {"consultar", "incluir", "alterar", "excluir"};
    const QString acao = direito >= 0 && direito <= 3 ? QString::fromLatin1(acoes[direito]) : QString();
    throw EnException(QStringLiteral("Usuário sem permissão para %1 transações de %2.")
                          .arg(acao, TDovraListDescricao::DescricaoFinalidadeAcertoExtenso(finalidade)));
}

QString MsgForaPeriodoSelecionado(const QDate& data)
{
    TnSelecao& sel = nDMConexao().Selecao();
    const TnParamSelecao* ini = sel.FindParam(QStringLiteral("DataAcerto_MAIORIGUAL"));
    const TnParamSelecao* fim = sel.FindParam(QStringLiteral("DataAcerto_MENORIGUAL"));
    const bool temIni = ini && !ini->IsNull() && ini->AsDate().isValid();
    const bool temFim = fim && !fim->IsNull() && fim->AsDate().isValid();
    if ((temIni && data < ini->AsDate()) || (temFim && data > fim->AsDate()))
        return QStringLiteral("A data %1 está fora do período de movimento selecionado: de %2 a %3.")
            .arg(FormatarData(data), temIni ? FormatarData(ini->AsDate()) : QString(),
                 temFim ? FormatarData(fim->AsDate()) : QString());
    return QString();
}

void ValidarLancamentoPeriodoDentroSelecionado(const QDate& data)
{
    const QString msg = MsgForaPeriodoSelecionado(data);
    if (!msg.isEmpty()) throw EnException(msg);
}

bool HabilitarParamTransaoPorTitulo(int finalidade) { return finalidade == 1; }

QString MontarHistoricoCaixa(const QString& descricao, const QString& complemento)
{
    const QString d = descricao.trimmed(), c = complemento.trimmed();
    if (d.isEmpty()) return c;
    if (c.isEmpty()) return d;
    return d + u' ' + c;
}

QString PegarSiglaOrigemLctoCaixa(int origem)
{
    switch (origem) {
    case 0: return QStringLiteral("TR");
    case 1: return QStringLiteral("LOC");
    case 2: return QStringLiteral("CR");
    case 3: return QStringLiteral("COM");
    case 8: return QStringLiteral("ZER");
    case 9: return QStringLiteral("IMP");
    default: return QString::number(origem);
    }
}

QStringList OrigensLctoCaixa()
{
    return {QStringLiteral("Transação=0"), QStringLiteral("Locação=1"), QStringLiteral("Contas a Receber=2"),
            QStringLiteral("Comissão=3"), QStringLiteral("Zeramento=8"), QStringLiteral("Implantação=9")};
}

QStringList SiglasOrigemLctoCaixa()
{
    QStringList r;
    for (const QString& o : OrigensLctoCaixa()) {
        const qsizetype igual = o.indexOf(u'=');
        const QString sigla = PegarSiglaOrigemLctoCaixa(o.mid(igual + 1).toInt());
        r << QStringLiteral("%1 - %2=%1").arg(sigla, o.left(igual));
    }
    return r;
}

namespace {

// Analytic accounts the office may post to.
const char* const kContasDoEscritorio =
    "TIPOCONTA = 2 and (CODIGOESCRITORIO is null or CODIGOESCRITORIO = 0 or CODIGOESCRITORIO = ?)";

QString soDigitos(const QString& t)
{
    QString r;
    for (QChar c : t)
        if (c.isDigit()) r += c;
    return r;
}

} // namespace

QString ProcurarConta(int codigoEscrit, const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty()) return QString();
    const QString digitos = soDigitos(t);
    // Classification typed with or without its dots; description by a part.
    const bool pareceClassificacao = !digitos.isEmpty() && digitos.size() + t.count(u'.') == t.size();
    QString sql = QStringLiteral("select CODIGOCONTA, CLASSIFCONTA, DESCRCONTA from DOVRACONTA where ") +
                  QString::fromLatin1(kContasDoEscritorio) + QStringLiteral(" and (upper(DESCRCONTA) like ?");
    QVariantList valores{codigoEscrit, QStringLiteral("%") + t.toUpper() + QStringLiteral("%")};
    if (pareceClassificacao) {
        sql += QStringLiteral(" or CLASSIFCONTA = ? or replace(CLASSIFCONTA, '.', '') = ?");
        valores << t << digitos;
        bool ok = false;
        const qint64 codigo = t.toLongLong(&ok);
        if (ok && codigo > 0 && codigo <= std::numeric_limits<int>::max()) {
            sql += QStringLiteral(" or CODIGOCONTA = ?");
            valores << int(codigo);
        }
    }
    sql += QStringLiteral(") order by CLASSIFCONTA, CODIGOCONTA");
    TnClientDataSet* ds = nDMSQLDataSet().ExecutarSQL(sql, valores);
    QStringList codigos, itens;
    for (ds->First(); !ds->Eof(); ds->Next()) {
        codigos << ds->FieldByName(campos::DOVRACONTA::CODIGOCONTA)->AsString();
        itens << QStringLiteral("%1 - %2 (%3)")
                     .arg(ds->FieldByName(campos::DOVRACONTA::CLASSIFCONTA)->AsString(),
                          ds->FieldByName(campos::DOVRACONTA::DESCRCONTA)->AsString(), codigos.last());
    }
    nDMSQLDataSet().DestruirSQL(ds);
    if (codigos.size() == 1) return codigos.first();
    if (codigos.isEmpty()) return QString();
    const int escolha = EscolherItem(QStringLiteral("Selecione a conta"), itens);
    return escolha >= 0 && escolha < codigos.size() ? codigos.at(escolha) : QString();
}

int ContaPorInscrFederal(int codigoEscrit, const QString& texto)
{
    const QString t = texto.trimmed();
    const QString digitos = soDigitos(t);
    if (digitos.size() != 11 && digitos.size() != 14) return 0;
    for (QChar c : t)
        if (!c.isDigit() && c != u'.' && c != u'-' && c != u'/') return 0;
    // Registrations are stored with or without their punctuation.
    const QVariant conta = PegarValorCampo(
        QStringLiteral("DOVRACONTA C join PESSOAFINANCEIRO P on P.CODIGOPESSOAFIN = C.CODIGOPESSOACONTA"),
        QStringLiteral("C.CODIGOCONTA"),
        TnCondicao(QStringLiteral("C.TIPOCONTA = 2 and (C.CODIGOESCRITORIO is null or C.CODIGOESCRITORIO = 0 or "
                                  "C.CODIGOESCRITORIO = ?)"),
                   {codigoEscrit})
            .E(CondicaoMesmaInscricao(QStringLiteral("P.INSCFEDERAL"), digitos)));
    return conta.isNull() ? 0 : conta.toInt();
}

bool VerificarContaCtbInscrFederal(TnField& campo, const QString& texto, int codigoEscrit)
{
    const int conta = ContaPorInscrFederal(codigoEscrit, texto);
    if (conta <= 0) return false;
    campo.SetAsInteger(conta);
    return true;
}

void DefinirContaPorTexto(TnField& campo, const QString& texto, int codigoEscrit)
{
    if (texto.isEmpty() || texto == QStringLiteral("0")) {
        campo.Clear();
        return;
    }
    if (VerificarContaCtbInscrFederal(campo, texto, codigoEscrit)) return;
    bool inteiro = false;
    const qint64 numero = texto.trimmed().toLongLong(&inteiro);
    if (!inteiro) {
        const QString achada = ProcurarConta(codigoEscrit, texto);
        if (achada.isEmpty()) throw EnField(campo.FieldName(), TDovraMensagens::ContaNaoLocalizada());
        campo.SetAsString(achada);
        return;
    }
    if (numero == 0)
        campo.Clear();
    else
        campo.SetAsString(texto.trimmed());
}

bool VerificarContasCentros(const QString& classificacao)
{
    const std::optional<int> tipo = TipoGrupoConta(classificacao);
    return tipo && *tipo == 3;
}

int ContaCaixaContratoCliente(int codigoEscrit, int codigoCliente)
{
    if (codigoEscrit <= 0 || codigoCliente <= 0) return 0;
    const QVariant v = PegarValorCampo(
        QStringLiteral("SERVICOCONTRATO S join CAIXACONTA C on C.CODIGOCAIXACONTA = S.CODIGOCAIXACONTA"),
        QStringLiteral("C.CODIGOCAIXAPLANO"),
        TnCondicao(QStringLiteral("S.CODIGOESCRIT = ? and S.CODIGOCLIENTE = ?"), {codigoEscrit, codigoCliente}));
    return v.isNull() ? 0 : v.toInt();
}

QString MsgRotinaIndisponivel() { return QStringLiteral("Rotina ainda não disponível."); }

void MostrarDialogoTransacao(TnDMPowerParam& dialogo, int largura, int altura, const std::function<void()>& depoisConstruir)
{
    if (nExecutarGancho(GanchoMostrarDialogoTransacao, dialogo, largura, altura, depoisConstruir)) return;
    // No forms: the dialog is configured, not shown.
    dialogo.AntesConfigurar(nullptr);
    dialogo.DepoisConfigurar(nullptr);
    if (depoisConstruir) depoisConstruir();
}

bool AbrirCheques(int tipoChamada, const QDate& dataInicial, const QDate& dataFinal, int tipoMovimento,
                  int codigoPessoaFin, int operacaoFechar, const QString& filtro)
{
    const QString classe = QStringLiteral("TnDovraDPTransacaoCheque");
    if (!nClasseRegistrada(classe)) {
        nShowMessage(MsgRotinaIndisponivel());
        return false;
    }
    TnDMGuard guarda(CriarDMNovo(classe));
    auto* p = dynamic_cast<TnDMPowerParam*>(guarda.get());
    if (!p) return false;
    const auto definir = [p](const QString& nome, TnTipoParam tipo, const QVariant& v) {
        TnParamItem* item = p->npqPowerParam.FindParam(nome);
        if (!item) item = &p->npqPowerParam.AddParam(nome, tipo);
        item->SetValue(v);
    };
    definir(QStringLiteral("pCodigoEscrit"), TnTipoParam::Integer, TTransacao::GetInstance().CodigoEscrit);
    definir(QStringLiteral("pTipoChamada"), TnTipoParam::Integer, tipoChamada);
    definir(QStringLiteral("pTipoMovimento"), TnTipoParam::Integer, tipoMovimento);
    definir(QStringLiteral("pOperacaoFechar"), TnTipoParam::Integer, operacaoFechar);
    definir(QStringLiteral("pDataInicial"), TnTipoParam::Date, dataInicial);
    definir(QStringLiteral("pDataFinal"), TnTipoParam::Date, dataFinal);
    definir(QStringLiteral("pCodigoPessoaFin"), TnTipoParam::Integer, codigoPessoaFin);
    definir(QStringLiteral("pFiltro"), TnTipoParam::String, filtro);
    // Built and shown as the transaction's other dialogs: nothing runs
    // before the user acts on it.
    struct TSoltarForm {
        TnDMPowerParam* p;
        ~TSoltarForm() { p->nSetForm(nullptr); }
    } soltar{p};
    MostrarDialogoTransacao(*p, 800, 500);
    return true;
}
