/*
 * Loads semicolon-separated rate files, a single one or a directory of them, into the tables of
 * services and of their rates by state and period. Executar checks the parameters and file names,
 * opens a transaction, reads what is stored and turns the accepted rows into SQL commands queued
 * in FComandos. The queue runs after the last file has been read, so a bad row in any file stops
 * the load before the first command. DecodificarArquivo, DividirLinha and EstadoDoArquivo serve
 * that reading, while AplicarTipoLocal keeps the file and directory parameters in step with the
 * source chosen.
 */
#include "TarvoDPAtualizarIndiceIBPTLeiTransp_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <QStringDecoder>
#include <algorithm>

N_REGISTRAR_CLASSE(TTarvoDPAtualizarIndiceIBPTLeiTransp);

namespace {

const QString kIbptProcessamento = QStringLiteral("pProcessamento");
const QString kIbptTipoLocal = QStringLiteral("pTipoLocal");
const QString kIbptArquivo = QStringLiteral("pCaminhoArquivo");
const QString kIbptDiretorio = QStringLiteral("pDiretorio");

// Columns of a rate file: the positions of a file without the public header,
// or those the header names.
enum IbptColuna { icCodigo, icTipo, icDescricao, icFederal, icImportados, icEstadual, icMunicipal, icInicio, icFim, icChave,
                  icFonte, icQtd };
// Indexed by IbptColuna, so the order must follow the enum. Position 1 is not read, and the
// highest, 11, means that a rate row read by position needs at least 12 columns.
const int kIbptPosicoes[icQtd] = {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
// Same order as IbptColuna. The names are in lower case because the header's cells are lower-cased
// before they are compared.
const char* const kIbptNomes[icQtd] = {"codigo",   "tipo",          "descricao",   "nacionalfederal",
                                       "importadosfederal", "estadual", "municipal", "vigenciainicio",
                                       "vigenciafim",       "chave",    "fonte"};
// A header naming one of these is the public one, and must name every
// column of kIbptNomes: a file whose header only numbers its columns is read
// by position.
const IbptColuna kIbptProprias[] = {icFederal, icImportados, icInicio, icFim};
// The columns written from the file's texts and rates, by the file's
// column: the table's column that keeps it.
struct IbptDestino {
    IbptColuna coluna;
    const char* tabela;
    const char* campo;
};
// Code and dates are absent because Executar checks them by rules of their own; the columns here
// are checked against the limits read from the database.
const IbptDestino kIbptDestinos[] = {
    {icDescricao, "LEITRANSPSERVICO", "DESCRSERVICOIBPT"},
    {icFederal, "LEITRANSPSERVICOALIQUOTA", "PERCENTFEDERALALIQUOTA"},
    {icImportados, "LEITRANSPSERVICOALIQUOTA", "PERCENTEXPORTIMPORTALIQUOTA"},
    {icEstadual, "LEITRANSPSERVICOALIQUOTA", "PERCENTESTADUALALIQUOTA"},
    {icMunicipal, "LEITRANSPSERVICOALIQUOTA", "PERCENTMUNICIPALALIQUOTA"},
    {icChave, "LEITRANSPSERVICOALIQUOTA", "CHAVEALIQUOTA"},
    {icFonte, "LEITRANSPSERVICOALIQUOTA", "FONTEALIQUOTA"},
};

// What the table's column keeps, as the database declares it: the length
// of a text, the decimals of a number.
struct IbptLimite {
    QString campo;
    bool texto = false;
    int tamanho = 0; // characters of a text
    int casas = -1;  // decimals of a number
};

// The limits of the columns of kIbptDestinos, by the file's column.
QHash<int, IbptLimite> ibptLimites()
{
    QHash<int, IbptLimite> r;
    for (const IbptDestino& d : kIbptDestinos) {
        const QString campo = QString::fromLatin1(d.campo);
        // The false condition brings no rows; the query is run for the description of its field.
        TnClientDataSet* ds = nDMSQLDataSet().ExecutarSQL(
            QStringLiteral("select %1 from %2 where 1 = 0").arg(campo, QString::fromLatin1(d.tabela)));
        const TnField* f = ds->FindField(campo);
        IbptLimite l;
        l.campo = campo;
        // A field that is not found leaves the defaults, a number with -1 decimals, which the
        // check below refuses.
        if (f) {
            l.texto = f->DataType() == TnFieldType::String;
            l.tamanho = l.texto ? f->Size() : 0;
            l.casas = f->CasasDecimais();
        }
        // Destroyed before the check that may throw, so the data set is released on both paths;
        // what is needed from the field has already been copied to `l`.
        nDMSQLDataSet().DestruirSQL(ds);
        if (l.texto ? l.tamanho <= 0 : l.casas < 0)
            throw EnException(QStringLiteral("O banco de dados não informa o tamanho da coluna %1.").arg(campo));
        r.insert(d.coluna, l);
    }
    return r;
}

// Windows-1252 characters of the bytes 0x80-0x9F (0: undefined, kept as
// the Latin-1 control character).
const char16_t kIbptCp1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                  0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                  0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

const QSet<QString>& ibptEstados()
{
    static const QSet<QString> e{"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                                 "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
    return e;
}

// Identifies a rate within a run: service, state and period. SEQALIQUOTA is left out because it is
// not known until the insert runs.
struct IbptChaveAliquota {
    int codigo;
    QString estado;
    QDate inicio, fim;
    bool operator==(const IbptChaveAliquota& o) const
    {
        return codigo == o.codigo && estado == o.estado && inicio == o.inicio && fim == o.fim;
    }
};
// Must cover the same fields as operator==, so that equal keys have equal hashes.
size_t qHash(const IbptChaveAliquota& c, size_t seed = 0) { return qHashMulti(seed, c.codigo, c.estado, c.inicio, c.fim); }

} // namespace

QStringList TTarvoDPAtualizarIndiceIBPTLeiTransp::DividirLinha(const QString& linha)
{
    QStringList colunas;
    QString atual;
    bool aspas = false;
    for (int i = 0; i < linha.size(); ++i) {
        const QChar c = linha[i];
        if (aspas) {
            if (c == u'"') {
                // Two quotes inside a quoted text stand for one; the second is skipped so that it
                // does not close the text.
                if (i + 1 < linha.size() && linha[i + 1] == u'"') {
                    atual += u'"';
                    ++i;
                } else {
                    aspas = false;
                }
            } else {
                atual += c;
            }
        } else if (c == u'"') {
            aspas = true;
        } else if (c == u';') {
            colunas << atual;
            atual.clear();
        } else {
            atual += c;
        }
    }
    // The last column has no semicolon after it. For the same reason "a;" gives two columns, the
    // second empty, and an empty line gives one empty column.
    colunas << atual;
    return colunas;
}

// Tries UTF-8 on the whole file and, at any decoding error, starts again byte by byte as
// Windows-1252. A lone byte 0xC7 before an ASCII letter, for example, is invalid UTF-8 and becomes
// U+00C7. A pure ASCII file reads the same either way.
QString TTarvoDPAtualizarIndiceIBPTLeiTransp::DecodificarArquivo(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8(bytes);
    if (!utf8.hasError()) {
        // A byte order mark left in the text would become part of the first header name, which
        // would then match nothing.
        if (texto.startsWith(QChar(0xFEFF))) texto.remove(0, 1);
        return texto;
    }
    texto.clear();
    texto.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        // Byte 0x80 takes entry 0 and becomes U+20AC; byte 0x81 finds a 0 in entry 1 and stays
        // U+0081. Bytes outside this range have the same number in Unicode.
        if (b >= 0x80 && b <= 0x9F && kIbptCp1252[b - 0x80] != 0) texto += QChar(kIbptCp1252[b - 0x80]);
        else texto += QChar(b);
    }
    return texto;
}

// The state is read from characters 13 and 14 of the file name, without its directory:
// abcdefghijklSP.csv gives SP. The comparison is case-sensitive, so "sp" gives an empty string, as
// does a name too short to reach those characters.
QString TTarvoDPAtualizarIndiceIBPTLeiTransp::EstadoDoArquivo(const QString& caminho)
{
    const QString nome = QFileInfo(caminho).fileName();
    const QString uf = nome.mid(12, 2);
    return ibptEstados().contains(uf) ? uf : QString();
}

void TTarvoDPAtualizarIndiceIBPTLeiTransp::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    // Changing the kind of source switches the two path parameters at once, through
    // AplicarTipoLocal.
    npqPowerParam.OnParamChange = [this](TnParamItem& p) {
        if (p.Nome.compare(kIbptTipoLocal, Qt::CaseInsensitive) == 0) AplicarTipoLocal();
    };
}

void TTarvoDPAtualizarIndiceIBPTLeiTransp::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    if (form) nExecutarGancho(GanchoFormAtualizarIndiceIBPT, *this, form);
}

// Enabled and required move together, so at any time one of the two paths is asked for and the
// other is neither editable nor required.
void TTarvoDPAtualizarIndiceIBPTLeiTransp::AplicarTipoLocal()
{
    const bool varios = Param(kIbptTipoLocal).GetAsInteger() != 0;
    npqPowerParam.EdEnabledField(kIbptArquivo, !varios);
    npqPowerParam.EdRequiredField(kIbptArquivo, !varios);
    npqPowerParam.EdEnabledField(kIbptDiretorio, varios);
    npqPowerParam.EdRequiredField(kIbptDiretorio, varios);
}

void TTarvoDPAtualizarIndiceIBPTLeiTransp::Executar()
{
    TnDMPowerParam::Executar();
    // The results and the queue are members, so they are cleared here; otherwise a second run on
    // the same module would add to the first one's count and commands.
    FCountReg = 0;
    FNadaAGravar = false;
    FComandos.clear();
    FListaArquivo.clear();
    FTipoLocal = Param(kIbptTipoLocal).GetAsInteger();
    FProcessamento = Param(kIbptProcessamento).GetAsInteger();
    if (FTipoLocal == loVariosArquivos) {
        const QString dir = Param(kIbptDiretorio).GetAsString().trimmed();
        // Emptiness is tested apart because QDir takes an empty path as the current directory,
        // which exists.
        if (dir.isEmpty() || !QDir(dir).exists()) throw EnParam(kIbptDiretorio, QStringLiteral("O diretório informado não existe, verifique!"));
        const QDir d(dir);
        for (const QString& nome : d.entryList({QStringLiteral("*.csv")}, QDir::Files)) FListaArquivo << d.absoluteFilePath(nome);
        if (FListaArquivo.isEmpty())
            throw EnParam(kIbptDiretorio,
                          QStringLiteral("Nenhum arquivo com extensão .csv foi localizado no diretório informado, verifique!"));
        // A fixed order matters when two files carry the same rate: the first queues the insert
        // and a later one may overwrite its values.
        FListaArquivo.sort();
    } else {
        const QString arq = Param(kIbptArquivo).GetAsString().trimmed();
        const QFileInfo info(arq);
        if (arq.isEmpty() || !info.isFile()) throw EnParam(kIbptArquivo, QStringLiteral("O arquivo informado não existe, verifique!"));
        if (info.suffix().toUpper() != QStringLiteral("CSV"))
            throw EnParam(kIbptArquivo, QStringLiteral("Arquivo selecionado é inválido, selecione um arquivo com extensão .csv"));
        FListaArquivo << arq;
    }
    // Every name is checked before any file is opened, because the state goes into the keys and
    // commands of all the file's rows.
    for (const QString& arq : FListaArquivo)
        if (EstadoDoArquivo(arq).isEmpty())
            throw EnException(QStringLiteral("O nome do arquivo %1 não traz a sigla de um estado nos caracteres 13 e 14, verifique!")
                                  .arg(QFileInfo(arq).fileName()));

    auto& con = nDMConexao();
    // One step for each file, plus one for the listing of duplicated services at the end.
    ConfigurarProgressoTotal(int(FListaArquivo.size()) + 1);
    // What is stored is read and the rates written in one transaction, under
    // the lock of the rates' sequences held to the commit: a load of another
    // desktop at the same time waits, then finds these rates stored.
    TnTransacaoScope transacao;
    nDMSQLDataSet().BloquearNumeracao(QStringLiteral("LEITRANSPSERVICOALIQUOTA"), QStringLiteral("SEQALIQUOTA"));

    // The services known (existing and queued), by code: description
    // trimmed and lower-cased.
    QMap<int, QString> servicos;
    {
        QSqlQuery q = con.Executar(QStringLiteral("select CODIGOSERVICOIBPT, DESCRSERVICOIBPT from LEITRANSPSERVICO"));
        while (q.next()) servicos.insert(q.value(0).toInt(), q.value(1).toString().trimmed().toLower());
    }
    QStringList descricoesDuplicadas; // the existing ones, then those of the queued services
    {
        // Counts how many stored services share each description. The result is sorted because the
        // order of a QHash is not fixed, and the warnings follow this list.
        QHash<QString, int> contagem;
        for (const QString& d : servicos) ++contagem[d];
        for (auto it = contagem.begin(); it != contagem.end(); ++it)
            if (it.value() > 1) descricoesDuplicadas << it.key();
        descricoesDuplicadas.sort();
    }
    // Rates queued in this run: the insert's position in the queue.
    QHash<IbptChaveAliquota, int> aliquotasEnfileiradas;
    const QHash<int, IbptLimite> limites = ibptLimites();

    const QString insertServico =
        QStringLiteral("insert into LEITRANSPSERVICO (CODIGOSERVICOIBPT, DESCRSERVICOIBPT, TIPOSERVICOIBPT) values (?, ?, ?)");
    // The sequence number is computed when the insert runs: with 1 and 2 stored for the service
    // and state the new rate gets 3, and with none it gets 1. Two queued periods of one service
    // thus get successive numbers. The subquery is why code and state are bound twice.
    const QString insertAliquota = QStringLiteral(
        "insert into LEITRANSPSERVICOALIQUOTA (CODIGOSERVICOIBPT, SIGLAESTADO, SEQALIQUOTA, DATAINICIALALIQUOTA, "
        "DATAFINALALIQUOTA, PERCENTFEDERALALIQUOTA, PERCENTEXPORTIMPORTALIQUOTA, PERCENTESTADUALALIQUOTA, "
        "PERCENTMUNICIPALALIQUOTA, CHAVEALIQUOTA, FONTEALIQUOTA) values (?, ?, (select coalesce(max(SEQALIQUOTA), 0) + 1 "
        "from LEITRANSPSERVICOALIQUOTA where CODIGOSERVICOIBPT = ? and SIGLAESTADO = ?), ?, ?, ?, ?, ?, ?, ?, ?)");
    const QString updateAliquota = QStringLiteral(
        "update LEITRANSPSERVICOALIQUOTA set PERCENTFEDERALALIQUOTA = ?, PERCENTEXPORTIMPORTALIQUOTA = ?, "
        "PERCENTESTADUALALIQUOTA = ?, PERCENTMUNICIPALALIQUOTA = ?, CHAVEALIQUOTA = ?, FONTEALIQUOTA = ? "
        "where CODIGOSERVICOIBPT = ? and SIGLAESTADO = ? and SEQALIQUOTA = ?");

    for (const QString& caminho : FListaArquivo) {
        IncProgressoParcial(QStringLiteral("Processando arquivo ") + caminho);
        IncProgressoTotal();
        const QString nomeArquivo = QFileInfo(caminho).fileName();
        QFile f(caminho);
        if (!f.open(QIODevice::ReadOnly))
            throw EnException(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(caminho, f.errorString()));
        const QString conteudo = DecodificarArquivo(f.readAll());
        f.close();
        // Lines end in CR LF or LF; a file whose lines end in CR alone (no
        // LF anywhere) is read by its CRs.
        const QStringList linhas = conteudo.split(conteudo.contains(u'\n') ? u'\n' : u'\r');
        // Builds the exception and leaves the throw to the caller. Line and column are counted
        // from 1, hence the + 1 on positions at the calls.
        auto erro = [&](int linha, int coluna, const QString& motivo) {
            return EnException(QStringLiteral("Arquivo %1, linha %2, coluna %3: %4").arg(nomeArquivo).arg(linha).arg(coluna).arg(motivo));
        };
        // The header: the public one names every column, and its names give
        // their positions; another is skipped and the columns are read by
        // position.
        int pos[icQtd];
        // The default layout, kept unless a public header replaces all of its positions below.
        std::copy(std::begin(kIbptPosicoes), std::end(kIbptPosicoes), pos);
        int inicioDados = 0;
        if (!linhas.isEmpty()) {
            // The first line is taken as a header whatever it holds, so a file without one loses
            // its first row.
            inicioDados = 1;
            // With lines split at LF, a CR would remain on the last name and keep it from
            // matching.
            QStringList cab = DividirLinha(QString(linhas[0]).remove(u'\r'));
            for (QString& c : cab) c = c.trimmed().toLower();
            bool publico = false;
            for (IbptColuna c : kIbptProprias)
                if (cab.contains(QString::fromLatin1(kIbptNomes[c]))) publico = true;
            if (publico) {
                for (int i = 0; i < icQtd; ++i) {
                    pos[i] = int(cab.indexOf(QString::fromLatin1(kIbptNomes[i])));
                    if (pos[i] < 0)
                        throw EnException(QStringLiteral("Arquivo %1, linha 1: o cabeçalho não traz a coluna \"%2\".")
                                              .arg(nomeArquivo, QString::fromLatin1(kIbptNomes[i])));
                }
            }
        }
        // Taken from the positions in use, so that the column accesses below stay within a row
        // that passes the size check.
        const int minColunas = *std::max_element(std::begin(pos), std::end(pos)) + 1;
        const QString uf = EstadoDoArquivo(caminho);
        QDate inicio, fim;
        bool primeira = true;
        int primeiraLinha = 0;
        QHash<int, int> existentes; // code -> SEQALIQUOTA of the file's state and period
        for (int i = inicioDados; i < linhas.size(); ++i) {
            const QString texto = QString(linhas[i]).remove(u'\r');
            if (texto.trimmed().isEmpty()) continue;
            const int nLinha = i + 1;
            const QStringList col = DividirLinha(texto);
            // Just the type column is required at this point, so rows of other types may be
            // shorter than a rate row. The column reported is the first one missing.
            if (col.size() <= pos[icTipo]) throw erro(nLinha, col.size() + 1, QStringLiteral("faltam colunas"));
            // Only rows of type 1 are loaded. A type that is not a number counts as 0, and the row
            // is skipped without error and without the checks below.
            if (VarToIntDef(col[pos[icTipo]].trimmed(), 0) != 1) continue;
            if (col.size() < minColunas) throw erro(nLinha, col.size() + 1, QStringLiteral("faltam colunas"));
            bool okCodigo = false;
            const int codigo = col[pos[icCodigo]].trimmed().toInt(&okCodigo);
            if (!okCodigo) throw erro(nLinha, pos[icCodigo] + 1, QStringLiteral("código inválido"));
            if (codigo < 0)
                throw erro(nLinha, pos[icCodigo] + 1, QStringLiteral("o código %1 é negativo").arg(col[pos[icCodigo]].trimmed()));
            // The file's validity is its first row's; a later row of other
            // dates is refused, and so is a validity that ends before it
            // starts.
            QDate vigencia[2];
            for (int k = 0; k < 2; ++k) {
                const int c = pos[k == 0 ? icInicio : icFim];
                // Keeps what comes before the first blank, so "01/01/2024 00:00:00" is read as
                // 01/01/2024.
                vigencia[k] = QDate::fromString(col[c].trimmed().section(u' ', 0, 0), QStringLiteral("dd/MM/yyyy"));
                if (!vigencia[k].isValid()) throw erro(nLinha, c + 1, QStringLiteral("data inválida"));
            }
            // Equal dates pass: a validity of a single day is accepted.
            if (vigencia[1] < vigencia[0])
                throw erro(nLinha, pos[icFim] + 1, QStringLiteral("a vigência termina em %1, antes de começar em %2")
                                                       .arg(vigencia[1].toString(QStringLiteral("dd/MM/yyyy")),
                                                            vigencia[0].toString(QStringLiteral("dd/MM/yyyy"))));
            for (int k = 0; k < 2; ++k) {
                const int c = pos[k == 0 ? icInicio : icFim];
                if (!primeira && vigencia[k] != (k == 0 ? inicio : fim))
                    throw erro(nLinha, c + 1, QStringLiteral("a vigência difere da do arquivo, %1 a %2 (linha %3)")
                                                  .arg(inicio.toString(QStringLiteral("dd/MM/yyyy")),
                                                       fim.toString(QStringLiteral("dd/MM/yyyy")))
                                                  .arg(primeiraLinha));
            }
            // The stored rates are fetched here, once per file, because the period is not known
            // before the first accepted row. Rates queued by earlier files are not in this result,
            // and are found through aliquotasEnfileiradas instead.
            if (primeira) {
                primeira = false;
                primeiraLinha = nLinha;
                inicio = vigencia[0];
                fim = vigencia[1];
                QSqlQuery q = con.Executar(QStringLiteral(
                    "select CODIGOSERVICOIBPT, SEQALIQUOTA from LEITRANSPSERVICOALIQUOTA where SIGLAESTADO = ? and "
                    "DATAINICIALALIQUOTA = ? and DATAFINALALIQUOTA = ? order by CODIGOSERVICOIBPT, SEQALIQUOTA"),
                                           {uf, inicio, fim});
                // Rows come in order of SEQALIQUOTA, so when a service has several rates for the
                // period the lowest number is kept, and that is the one updated.
                while (q.next())
                    if (!existentes.contains(q.value(0).toInt())) existentes.insert(q.value(0).toInt(), q.value(1).toInt());
            }
            // Texts that fit their columns, rates from 0 to 100 with no more
            // decimals than their columns keep.
            for (const IbptDestino& d : kIbptDestinos) {
                const IbptLimite& l = limites[d.coluna];
                const QString texto = col[pos[d.coluna]].trimmed();
                // Numeric columns fall through here; the loop over `percent` checks them.
                if (l.texto && texto.size() > l.tamanho)
                    throw erro(nLinha, pos[d.coluna] + 1, QStringLiteral("o texto tem %1 caracteres e a coluna %2 guarda até %3")
                                                              .arg(texto.size()).arg(l.campo).arg(l.tamanho));
            }
            QString percent[4];
            const IbptColuna colPercent[4] = {icFederal, icImportados, icEstadual, icMunicipal};
            for (int k = 0; k < 4; ++k) {
                const int c = pos[colPercent[k]];
                const IbptLimite& l = limites[colPercent[k]];
                Decimal d;
                try {
                    // RecusarCasasExtras makes a value with too many decimals fail instead of
                    // being rounded. When no value comes back, the rate is taken as 0.
                    d = Decimal::fromStored(col[c].trimmed(),
                                            TnCampoDecimal{l.campo, QString(), true, l.casas, TnArredondamento::RecusarCasasExtras})
                            .value_or(Decimal());
                } catch (const EnException&) {
                    // Parsed again without the column's limit to tell the two causes apart: if
                    // this also fails the text is not a number, otherwise it has too many
                    // decimals.
                    bool ok = false;
                    static_cast<void>(Decimal::fromString(col[c].trimmed(), &ok));
                    if (!ok) throw erro(nLinha, c + 1, QStringLiteral("alíquota inválida"));
                    throw erro(nLinha, c + 1, QStringLiteral("a alíquota %1 tem mais casas decimais que as %2 da coluna %3")
                                                  .arg(col[c].trimmed()).arg(l.casas).arg(l.campo));
                }
                if (d < Decimal(0) || d > Decimal(100))
                    throw erro(nLinha, c + 1, QStringLiteral("a alíquota %1 está fora de 0 a 100").arg(col[c].trimmed()));
                percent[k] = d.toString(l.casas);
            }
            const QString chave = col[pos[icChave]].trimmed();
            const QString fonte = col[pos[icFonte]].trimmed();
            const IbptChaveAliquota k{codigo, uf, inicio, fim};
            // A stored rate is updated or left alone according to the processing mode, and never
            // inserted again. A code repeated in the file queues one update per row, each counted,
            // and the last one prevails.
            if (existentes.contains(codigo)) {
                if (FProcessamento == poAtualizarQdoExiste) {
                    FComandos.push_back({updateAliquota, {percent[0], percent[1], percent[2], percent[3], chave, fonte, codigo, uf,
                                                          existentes.value(codigo)}});
                    ++FCountReg;
                }
                continue;
            }
            if (aliquotasEnfileiradas.contains(k)) {
                // Queued by an earlier row of this run: overwritten only on request.
                if (FProcessamento == poAtualizarQdoExiste) {
                    // The rate is changed inside its queued insert, whose values are in the order
                    // of insertAliquota: 0 to 5 hold the key, 6 to 9 the four rates, 10 and 11 the
                    // key text and the source. Any change to that SQL must be carried here. No
                    // command is added, so the count stays as it is.
                    QVariantList& v = FComandos[size_t(aliquotasEnfileiradas.value(k))].valores;
                    for (int p = 0; p < 4; ++p) v[6 + p] = percent[p];
                    v[10] = chave;
                    v[11] = fonte;
                }
                continue;
            }
            // The service is queued ahead of its rate, so it exists when the rate's insert runs.
            // Adding it to `servicos` keeps later rows and files from queuing it again. A service
            // already known keeps its description, even if the file brings another.
            if (!servicos.contains(codigo)) {
                const QString descricao = col[pos[icDescricao]].trimmed();
                FComandos.push_back({insertServico, {codigo, descricao, 1}});
                ++FCountReg;
                servicos.insert(codigo, descricao.toLower());
                descricoesDuplicadas << descricao.toLower();
            }
            // The queue's size before push_back is the position the insert will take. A position,
            // unlike a reference, stays good while the queue grows, provided that nothing is
            // removed or put in front.
            aliquotasEnfileiradas.insert(k, int(FComandos.size()));
            FComandos.push_back({insertAliquota, {codigo, uf, codigo, uf, inicio, fim, percent[0], percent[1], percent[2],
                                                  percent[3], chave, fonte}});
            ++FCountReg;
        }
    }

    // Descriptions held by more than one service.
    IncProgressoParcial(QStringLiteral("Listando Serviços Duplicados..."));
    IncProgressoTotal();
    {
        // Inverts code to description. The QMap runs in ascending code order, so the codes of each
        // description come out ascending too.
        QHash<QString, QList<int>> porDescricao;
        for (auto it = servicos.begin(); it != servicos.end(); ++it) porDescricao[it.value()] << it.key();
        TnMensagem* aviso = nullptr;
        QSet<QString> listadas;
        for (const QString& d : descricoesDuplicadas) {
            const QList<int> codigos = porDescricao.value(d);
            // The candidates may repeat and may include new descriptions held by a single service,
            // so both cases are dropped here.
            if (codigos.size() < 2 || listadas.contains(d)) continue;
            listadas.insert(d);
            if (!aviso) {
                // The parent message is created at the first duplicate found, and the others hang
                // from it. Codes 101 and 205 with one description give the line "101, 205 - "
                // followed by that description. This warns without stopping the load.
                Msg(ntMsgIncosistencia, QStringLiteral("Foram encontrados serviços duplicados, verifique!"));
                aviso = MsgTree().Ultima();
            }
            QStringList textos;
            for (int c : codigos) textos << QString::number(c);
            if (aviso) TnMsgTree::AddFilho(*aviso, ntMsgAviso, textos.join(QStringLiteral(", ")) + QStringLiteral(" - ") + d);
        }
    }

    if (!FComandos.empty()) {
        ConfigurarProgressoParcial(int(FComandos.size()), QStringLiteral("Gravando informações no banco de dados..."));
        // Run in queue order, which keeps each new service before its rates and lets an update of
        // a repeated row override the earlier one.
        for (const Comando& c : FComandos) {
            con.Executar(c.sql, c.valores);
            IncProgressoParcial();
        }
    }
    // Reached only when every command has run without throwing. With an empty queue it still
    // closes the transaction opened for the reading.
    transacao.Commit();
    FComandos.clear();
    // The count covers services and rates alike: a new service with one rate counts as 2. It stays
    // 0 when all the rates were already stored and updating was not chosen.
    FNadaAGravar = FCountReg == 0;
    if (FCountReg > 0) Msg(ntMsgConfirmacao, QStringLiteral("%1 registro(s) importado(s)!").arg(FCountReg));
    else Msg(ntMsgAviso, QStringLiteral("Nenhum registro encontrado para inserir ou atualizar."));
}
